// The job record's file on POSIX systems: O_APPEND writes under flock(), so that programs writing
// one record take turns and each line lands whole at the end.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "cli/JobRecord.h"

namespace vxf::cli {

namespace {

std::string SystemError(int error) { return std::strerror(error); }

// Releases the file's lock on every way out.
struct FileLock {
  explicit FileLock(int descriptor) : descriptor(descriptor) {
    for (;;) {
      locked = ::flock(descriptor, LOCK_EX) == 0;
      if (locked || errno != EINTR) return;
    }
  }
  ~FileLock() {
    if (locked) ::flock(descriptor, LOCK_UN);
  }
  int descriptor;
  bool locked = false;
};

}  // namespace

std::string HostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

RecordFile::RecordFile(std::string path) : path_(std::move(path)), jsonLines_(IsJsonLinesName(path_)) {
  // Not blocking, so that a name that is a pipe with nobody reading cannot hang the station.
  int descriptor = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
  if (descriptor < 0) throw std::runtime_error("the record " + path_ + " cannot be opened: " + SystemError(errno));
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    throw std::runtime_error("the record " + path_ + " is not a plain file");
  }
  file_ = descriptor;
}

RecordFile::~RecordFile() {
  if (file_ >= 0) ::close(static_cast<int>(file_));
}

std::string RecordFile::AppendLine(const std::string& header, const std::string& line) {
  int descriptor = static_cast<int>(file_);
  FileLock lock(descriptor);
  struct stat status {};
  std::string text = line;
  if (!header.empty() && ::fstat(descriptor, &status) == 0 && status.st_size == 0) text = header + line;
  ssize_t written;
  while ((written = ::write(descriptor, text.data(), text.size())) < 0 && errno == EINTR) {
  }
  if (written < 0) return SystemError(errno);
  if (static_cast<std::size_t>(written) != text.size())
    return "only " + std::to_string(written) + " of " + std::to_string(text.size()) + " bytes written";
  return {};
}

}  // namespace vxf::cli
