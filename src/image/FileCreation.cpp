#include "image/FileCreation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include "codec/Hex.h"
#include "forms/Errors.h"

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>

#include "forms/win32/WideText.h"
// <windows.h> names the system's own ReplaceFileW so; this file defines vxf::ReplaceFile.
#undef ReplaceFile
#ifndef O_CLOEXEC
#define O_CLOEXEC (O_BINARY | O_NOINHERIT)
#endif
#endif

namespace vxf {
namespace {

#ifdef _WIN32
// Windows has no O_NOFOLLOW: a reparse point (a symbolic link or a junction) at the path is looked
// for first and refused.
bool IsReparsePoint(const std::string& path) {
  DWORD attributes = ::GetFileAttributesW(win32::ToWide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

int OpenDescriptor(const std::string& path, int flags, unsigned mode) {
  if (IsReparsePoint(path)) {
    errno = ELOOP;
    return -1;
  }
  return ::_wopen(win32::ToWide(path).c_str(), flags | O_CLOEXEC, static_cast<int>(mode & 0600));
}

int ProcessNumber() { return ::_getpid(); }
#else
int OpenDescriptor(const std::string& path, int flags, unsigned mode) {
  int descriptor;
  do {
    descriptor = ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
  } while (descriptor < 0 && errno == EINTR);
  return descriptor;
}

int ProcessNumber() { return static_cast<int>(::getpid()); }
#endif

[[noreturn]] void ThrowOpenError(int error) { throw InOutError::FromErrno(error); }

// Gives a file the program has just created exactly `mode`, whatever the umask took away.
void SetMode(int descriptor, unsigned mode) {
#ifdef _WIN32
  (void)descriptor;
  (void)mode;
#else
  ::fchmod(descriptor, static_cast<mode_t>(mode));
#endif
}

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A name part that differs between processes, between calls and between runs.
std::string UniquePart() {
  static std::atomic<unsigned> counter{0};
  auto ticks = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  std::uint32_t mixed = static_cast<std::uint32_t>(ticks ^ (ticks >> 29)) ^ (counter.fetch_add(1) * 0x9E3779B9u);
  return std::to_string(ProcessNumber()) + "-" + UpperHex(mixed, 8);
}

}  // namespace

std::string_view FileNameOf(std::string_view path) {
  std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

int OpenForWriting(const std::string& path, unsigned mode, bool readWrite, bool truncate, bool append) {
  int access = (readWrite ? O_RDWR : O_WRONLY) | (append ? O_APPEND : 0);
  // Created here, the file gets exactly `mode`; one that is there keeps its own.
  int descriptor = OpenDescriptor(path, access | O_CREAT | O_EXCL, mode);
  if (descriptor >= 0) {
    SetMode(descriptor, mode);
    return descriptor;
  }
  if (errno != EEXIST) ThrowOpenError(errno);
  descriptor = OpenDescriptor(path, access | (truncate ? O_TRUNC : 0), mode);
  if (descriptor < 0) ThrowOpenError(errno);
  return descriptor;
}

int OpenForReading(const std::string& path) {
#ifdef _WIN32
  HANDLE handle =
      ::CreateFileW(win32::ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD error = ::GetLastError();
    errno = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ENOENT
            : error == ERROR_ACCESS_DENIED                                 ? EACCES
            : error == ERROR_SHARING_VIOLATION                             ? EBUSY
            : error == ERROR_TOO_MANY_OPEN_FILES                           ? EMFILE
                                                                           : EIO;
    return -1;
  }
  int descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), O_RDONLY | O_BINARY);
  if (descriptor < 0) {
    ::CloseHandle(handle);
    errno = EMFILE;
  }
  return descriptor;
#else
  int descriptor;
  do {
    descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (descriptor < 0 && errno == EINTR);
  return descriptor;
#endif
}

int CreatePrivateBeside(const std::string& target, unsigned mode, std::string& temporaryPath) {
  std::string stem = DirectoryOf(target) + "." + std::string(FileNameOf(target)) + ".";
  // The private file keeps the target's extension, so that a job that has to go on with it (its
  // target held open by another program) still takes it for what it is.
  std::string_view name = FileNameOf(target);
  std::size_t dot = name.rfind('.');
  std::string extension = dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = stem + UniquePart() + ".part" + extension;
#ifdef _WIN32
    // Shared for deleting, so that the file can be renamed into place while this program still
    // reads it; without delete access of its own, so that other programs can read it as usual.
    HANDLE handle = ::CreateFileW(win32::ToWide(candidate).c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      DWORD error = ::GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      ThrowOpenError(error == ERROR_ACCESS_DENIED ? EACCES : error == ERROR_PATH_NOT_FOUND ? ENOENT : EIO);
    }
    int descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), O_RDWR | O_BINARY);
    if (descriptor < 0) {
      ::CloseHandle(handle);
      ThrowOpenError(EMFILE);
    }
    (void)mode;
#else
    int descriptor = OpenDescriptor(candidate, O_RDWR | O_CREAT | O_EXCL, mode);
    if (descriptor < 0) {
      if (errno == EEXIST) continue;
      ThrowOpenError(errno);
    }
    SetMode(descriptor, mode);
#endif
    temporaryPath = candidate;
    return descriptor;
  }
  ThrowOpenError(EEXIST);
}

bool ReplaceFile(const std::string& from, const std::string& target) {
#ifdef _WIN32
  if (::MoveFileExW(win32::ToWide(from).c_str(), win32::ToWide(target).c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  errno = ::GetLastError() == ERROR_ACCESS_DENIED || ::GetLastError() == ERROR_SHARING_VIOLATION ? EBUSY : EIO;
  return false;
#else
  return std::rename(from.c_str(), target.c_str()) == 0;
#endif
}

std::string UnsafeDirectoryReason(const std::string& directory) {
#ifdef _WIN32
  (void)directory;
  return {};
#else
  struct stat status {};
  if (::stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return {};
  if ((status.st_mode & S_IWOTH) != 0 && (status.st_mode & S_ISVTX) == 0)
    return directory +
           " can be written by every user of this computer; the utility keeps no files there. "
           "Remove that permission (chmod o-w) or choose another folder.";
  return {};
#endif
}

}  // namespace vxf
