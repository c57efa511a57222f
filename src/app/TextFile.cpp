/*
 * Reads and writes the utility's small text files whole, turning each failure into an InOutError
 * built from errno. FileExists, ReadTextLines and OpenTextForWriting take UTF-8 names, which reach
 * the wide C runtime calls on Windows. OpenTextForWriting gets a descriptor from OpenForWriting
 * and wraps it in a stdio stream, and WriteTextLines uses it to replace a file line by line. A
 * FilePtr closes the stream if an exception leaves early, while a successful write closes it by
 * hand so that a failing close is reported.
 */
#include "app/TextFile.h"

#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>

#include "forms/win32/WideText.h"
#endif

#include <cerrno>
#include <cstdio>
#include <memory>

#include "forms/Errors.h"
#include "image/FileCreation.h"

namespace vxf {

namespace {
// Deleter for FilePtr: fclose runs when the pointer leaves scope, even on a throw, and its result
// is not looked at here.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;
}  // namespace

// The names are UTF-8: on Windows they reach the system through the C runtime's wide calls.
bool FileExists(const std::string& path) {
#ifdef _WIN32
  struct _stat64 info {};
  // Only a regular file counts. A directory or device with this name gives false, as does any
  // failure of the stat call.
  return ::_wstat64(win32::ToWide(path).c_str(), &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFREG;
#else
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
#endif
}

std::vector<std::string> ReadTextLines(const std::string& path) {
#ifdef _WIN32
  FilePtr file(::_wfopen(win32::ToWide(path).c_str(), L"rb"));
#else
  FilePtr file(std::fopen(path.c_str(), "rb"));
#endif
  if (!file) throw InOutError::FromErrno(errno);
  std::vector<std::string> lines;
  std::string line;
  bool pending = false;  // a line has begun (so a last line without an end still counts)
  // Set when the previous byte was CR, so that the LF of a CR LF pair is skipped instead of ending
  // a second, empty line.
  bool afterCr = false;
  int c;
  // Reading stops at end of file or at the first 0x1A byte, and nothing after that byte is read.
  // For "a\r\nb" the CR ends "a", the LF is dropped, and "b" is added after the loop because
  // pending is set. "a\n\n" gives "a" and then an empty line.
  while ((c = std::fgetc(file.get())) != EOF && c != 0x1A) {
    if (c == '\n' && afterCr) {
      afterCr = false;
      continue;
    }
    afterCr = c == '\r';
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      pending = false;
    } else {
      line.push_back(static_cast<char>(c));
      pending = true;
    }
  }
  // A read error can only be told apart from end of file here. errno may still be zero after
  // fgetc, so EIO is reported then.
  if (std::ferror(file.get())) throw InOutError::FromErrno(errno ? errno : EIO);
  if (pending) lines.push_back(std::move(line));
  return lines;
}

std::FILE* OpenTextForWriting(const std::string& path, unsigned mode, bool append) {
  int descriptor = OpenForWriting(path, mode, false, !append, append);
#ifdef _WIN32
  std::FILE* file = ::_fdopen(descriptor, append ? "ab" : "wb");
#else
  std::FILE* file = ::fdopen(descriptor, append ? "ab" : "wb");
#endif
  // If fdopen fails, the descriptor is still owned here and must be closed. errno is saved first
  // because close may change it.
  if (file == nullptr) {
    int error = errno;
    ::close(descriptor);
    throw InOutError::FromErrno(error);
  }
  return file;
}

void WriteTextLines(const std::string& path, const std::vector<std::string>& lines) {
  FilePtr file(OpenTextForWriting(path, kSharedFileMode, false));
  for (const std::string& line : lines) {
    // Every line ends in CR LF whatever the system, which is a line end ReadTextLines accepts.
    if (std::fputs(line.c_str(), file.get()) < 0 || std::fputs("\r\n", file.get()) < 0)
      throw InOutError::FromErrno(errno ? errno : EIO);
  }
  // The stream is released before fclose so that it is closed exactly once and a failing close,
  // which can mean buffered lines never reached the disk, raises an error.
  std::FILE* raw = file.release();
  if (std::fclose(raw) != 0) throw InOutError::FromErrno(errno ? errno : EIO);
}

}  // namespace vxf
