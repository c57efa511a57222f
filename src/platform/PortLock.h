// The lock files that terminal programs leave in the system's lock directory while they hold a
// serial device (LCK..ttyUSB0, holding the holder's process ID), so that the utility and those
// programs keep out of each other's way. The flock(2) on the device's descriptor is the other
// half: a program that takes only one of the two is still turned away by it.
#pragma once

#include <sys/types.h>

#include <string>

namespace vxf {

// Who holds a device, as far as can be told; pid 0 when not known.
struct PortHolder {
  pid_t pid = 0;
  std::string name;  // the holder's command name (/proc/PID/comm), empty when it cannot be read
};

// $VXF_LOCK_DIR when set (empty: no lock files), else /run/lock, else /var/lock, whichever is a
// directory; empty when neither is.
std::string DefaultLockDirectory();

// The lock file's name for a device: the device's real path (symbolic links such as
// /dev/serial/by-id/... resolved) under /dev with '/' turned into '_', so /dev/ttyUSB0 gives
// LCK..ttyUSB0 and /dev/pts/3 gives LCK..pts_3; a device outside /dev gives its base name.
std::string LockFileName(const std::string& device);

// The process ID a lock file holds: ten ASCII digits right-aligned and a newline, or (in old ones)
// a binary int of 4 bytes. 0 when the file is missing or holds neither.
pid_t ReadLockFilePid(const std::string& path);

// Whether a process of that ID is running (it may belong to another user).
bool ProcessIsAlive(pid_t pid);

// The holder's name from /proc/PID/comm, empty when it cannot be read.
std::string ProcessName(pid_t pid);

// The process holding a flock(2) on the file open as fd, from /proc/locks; 0 when not found.
pid_t FlockHolder(int fd);

// The device's lock file, taken on opening and given back on closing.
class PortLockFile {
 public:
  PortLockFile() = default;
  ~PortLockFile() { Release(); }
  PortLockFile(PortLockFile&& other) noexcept;
  PortLockFile& operator=(PortLockFile&& other) noexcept;
  PortLockFile(const PortLockFile&) = delete;
  PortLockFile& operator=(const PortLockFile&) = delete;

  // Takes the device's lock in lockDirectory for this process. A lock file naming a process that
  // is gone (or this one) is removed first. False, with the holder, when a live process holds it.
  // A directory that is empty, missing or not writable is no refusal: the port is then guarded by
  // the flock alone, and no file is written.
  bool Take(const std::string& lockDirectory, const std::string& device, PortHolder* holder);
  // Removes the file written by Take, as long as it still names this process.
  void Release();
  // The file written by Take; empty when none was.
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The holder named by a lock file in lockDirectory for device, when that process is alive.
PortHolder LockFileHolder(const std::string& lockDirectory, const std::string& device);

}  // namespace vxf
