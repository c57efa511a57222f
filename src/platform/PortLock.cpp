#include "platform/PortLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

namespace vxf {

std::string DefaultLockDirectory() {
  if (const char* chosen = std::getenv("VXF_LOCK_DIR"); chosen != nullptr) return chosen;
  for (const char* directory : {"/run/lock", "/var/lock"}) {
    struct stat info {};
    if (::stat(directory, &info) == 0 && S_ISDIR(info.st_mode)) return directory;
  }
  return {};
}

std::string LockFileName(const std::string& device) {
  std::error_code error;
  std::filesystem::path real = std::filesystem::canonical(device, error);
  std::string path = error ? device : real.string();
  std::string name;
  if (path.starts_with("/dev/")) {
    name = path.substr(5);
    for (char& c : name)
      if (c == '/') c = '_';
  } else {
    name = std::filesystem::path(path).filename().string();
  }
  return "LCK.." + name;
}

pid_t ReadLockFilePid(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return 0;
  char text[64] = {};
  ssize_t count = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (count <= 0) return 0;
  const std::string content(text, static_cast<std::size_t>(count));
  if (content.find_first_not_of(" \n0123456789") == std::string::npos) {
    std::istringstream in(content);
    long ascii = 0;
    return in >> ascii && ascii > 0 && ascii <= INT32_MAX ? static_cast<pid_t>(ascii) : 0;
  }
  if (count == 4) {
    // The old binary form: the int as it lies in memory.
    std::int32_t binary = 0;
    std::memcpy(&binary, text, 4);
    if (binary > 0) return binary;
  }
  return 0;
}

bool ProcessIsAlive(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

std::string ProcessName(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

pid_t FlockHolder(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return 0;
  char id[64];
  std::snprintf(id, sizeof id, "%02x:%02x:%lu", ::major(info.st_dev), ::minor(info.st_dev),
                static_cast<unsigned long>(info.st_ino));
  // Lines such as "1: FLOCK  ADVISORY  WRITE 4711 00:05:1234 0 EOF"; a lock others wait for has
  // "->" after its number.
  std::ifstream in("/proc/locks");
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, file;
    long pid = 0;
    fields >> number >> kind;
    if (kind == "->") fields >> kind;
    if (kind != "FLOCK" || !(fields >> mode >> access >> pid >> file)) continue;
    if (file == id && pid > 0) return static_cast<pid_t>(pid);
  }
  return 0;
}

PortHolder LockFileHolder(const std::string& lockDirectory, const std::string& device) {
  if (lockDirectory.empty()) return {};
  pid_t pid = ReadLockFilePid(lockDirectory + "/" + LockFileName(device));
  if (!ProcessIsAlive(pid)) return {};
  return {pid, ProcessName(pid)};
}

PortLockFile::PortLockFile(PortLockFile&& other) noexcept : path_(std::exchange(other.path_, {})) {}

PortLockFile& PortLockFile::operator=(PortLockFile&& other) noexcept {
  if (this != &other) {
    Release();
    path_ = std::exchange(other.path_, {});
  }
  return *this;
}

bool PortLockFile::Take(const std::string& lockDirectory, const std::string& device, PortHolder* holder) {
  Release();
  if (lockDirectory.empty()) return true;
  const std::string path = lockDirectory + "/" + LockFileName(device);
  const pid_t self = ::getpid();
  // Two rounds: a stale file is removed in the first and ours made in the second; a file that
  // comes back at once belongs to a program that took the port meanwhile.
  for (int round = 0; round < 2; ++round) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      char text[16];
      int length = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(self));
      bool written = ::write(fd, text, static_cast<std::size_t>(length)) == length;
      ::close(fd);
      if (!written) {
        ::unlink(path.c_str());
        return true;
      }
      path_ = path;
      return true;
    }
    // A directory that is missing or not ours to write in leaves the port to the flock.
    if (errno != EEXIST) return true;
    pid_t pid = ReadLockFilePid(path);
    if (pid != self && ProcessIsAlive(pid)) {
      if (holder != nullptr) *holder = {pid, ProcessName(pid)};
      return false;
    }
    // The holder is gone (or it is this process, whose flock has just been granted): the file is
    // stale. One that cannot be removed leaves the port to the flock as well.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return true;
  }
  if (holder != nullptr) *holder = LockFileHolder(lockDirectory, device);
  return false;
}

void PortLockFile::Release() {
  if (path_.empty()) return;
  if (ReadLockFilePid(path_) == ::getpid()) ::unlink(path_.c_str());
  path_.clear();
}

}  // namespace vxf
