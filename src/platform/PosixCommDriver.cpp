#include "platform/PosixCommDriver.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/ArbitraryBaudRate.h"
#include "platform/ComPorts.h"
#include "platform/LineErrors.h"
#include "platform/LineSettings.h"
#include "platform/OpenFailure.h"
#include "platform/Paths.h"
#include "platform/PortLock.h"
#include "platform/PosixCommDriverPort.h"

namespace vxf {
namespace {

// The group to join for access to the device; serial devices belong to dialout on most systems.
std::string DeviceGroup(const std::string& device) {
  struct stat info {};
  if (::stat(device.c_str(), &info) == 0 && info.st_gid != 0)
    if (const group* entry = ::getgrgid(info.st_gid); entry != nullptr && entry->gr_name != nullptr)
      return entry->gr_name;
  return "dialout";
}

// "COM 3", or the device a port opened by its path is.
std::string PortName(int number, const std::string& device) { return number > 0 ? ComText(number) : device; }

}  // namespace

PosixCommDriver::PosixCommDriver(DescriptorWatcher& watcher) : PosixCommDriver(watcher, PortMap(ConfigDirectory())) {}

PosixCommDriver::PosixCommDriver(DescriptorWatcher& watcher, PortMap portMap)
    : watcher_(watcher), portMap_(std::move(portMap)), lockDirectory_(DefaultLockDirectory()) {}

PosixCommDriver::~PosixCommDriver() {
  for (int id = 0; id < kComPortCount; ++id)
    if (ports_[id]) CloseComm(id);
}

PosixCommDriver::Port* PosixCommDriver::Find(int id) {
  return id >= 0 && id < kComPortCount ? ports_[id].get() : nullptr;
}

PosixCommDriver::Port* PosixCommDriver::FindOpening(int id, std::uint64_t opening) {
  Port* port = Find(id);
  return port != nullptr && port->opening == opening ? port : nullptr;
}

int PosixCommDriver::OpenFailed(int error, const std::string& device, int port, const PortHolder& holder) {
  OpenFailure failure = DescribeOpenFailure(error, device, port, portMap_.FilePath(), DeviceGroup(device), holder);
  lastError_ = std::move(failure.text);
  return failure.code;
}

int PosixCommDriver::OpenComm(const std::string& name, std::uint16_t /*rxQueueSize*/, std::uint16_t txQueueSize) {
  lastError_.clear();
  const int number = ComNumber(name);
  if (number == 0 && !name.starts_with('/')) {
    lastError_ = "\"" + name + "\" is not a port name: the ports are COM1 to COM256, or a device's path";
    return IE_BADID;
  }
  const std::string device = number > 0 ? portMap_.DevicePath(number) : name;
  int id = number - 1;
  if (number == 0) {
    // A device opened by its path takes the highest id no port holds: COM ports above the
    // first few are seldom all in use.
    for (id = kComPortCount - 1; id >= 0 && ports_[id]; --id) {
    }
    if (id < 0) {
      lastError_ = device + " cannot be opened: " + std::to_string(kComPortCount) + " ports are open already";
      return IE_OPEN;
    }
  }
  if (ports_[id]) {
    lastError_ = ComText(number) + " is already open (" + ports_[id]->device + ")";
    return IE_OPEN;
  }
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // A program that made the device exclusive may have left its name in a lock file.
    const int error = errno;
    return OpenFailed(error, device, number, error == EBUSY ? LockFileHolder(lockDirectory_, device) : PortHolder{});
  }
  auto fail = [&](int error, const PortHolder& holder = {}) {
    ::close(fd);
    return OpenFailed(error, device, number, holder);
  };

  termios terminal{};
  if (::tcgetattr(fd, &terminal) != 0) return fail(errno);
  struct stat info {};
  if (::fstat(fd, &info) != 0) return fail(errno);
  for (const auto& other : ports_)
    if (other && other->deviceNumber == info.st_rdev) {
      ::close(fd);
      lastError_ = (number > 0 ? device + " (" + ComText(number) + ")" : device) + " is already open as " +
                   PortName(other->number, other->device);
      return IE_OPEN;
    }
  // Whoever holds the device by either lock keeps it, and is left undisturbed: the exclusive flag
  // (which belongs to the terminal, not to a descriptor) is only touched once both are ours. The
  // flock turns away every program that takes it too, root or not; the lock file the terminal
  // programs that write one instead.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    PortHolder holder = LockFileHolder(lockDirectory_, device);
    if (holder.pid == 0 && error == EWOULDBLOCK)
      if (pid_t pid = FlockHolder(fd); pid > 0) holder = {pid, ProcessName(pid)};
    return fail(error, holder);
  }
  PortLockFile lockFile;
  if (PortHolder holder; !lockFile.Take(lockDirectory_, device, &holder)) return fail(EBUSY, holder);
  // TIOCEXCL turns away later opens by other users' programs that take neither lock, but not by
  // root.
  if (::ioctl(fd, TIOCEXCL) != 0) return fail(errno);
  ::cfmakeraw(&terminal);
  terminal.c_cflag |= CLOCAL | CREAD;
  terminal.c_cc[VMIN] = 0;
  terminal.c_cc[VTIME] = 0;
  terminal.c_cflag &= ~CIBAUD;
  ::cfsetispeed(&terminal, B9600);
  ::cfsetospeed(&terminal, B9600);
  if (::tcsetattr(fd, TCSANOW, &terminal) != 0) {
    int error = errno;
    ::ioctl(fd, TIOCNXCL);
    return fail(error);
  }
  // A port starts with empty queues, as freshly allocated ones would be.
  ::tcflush(fd, TCIOFLUSH);

  auto port = std::make_unique<Port>();
  port->fd = fd;
  port->id = id;
  port->number = number;
  port->device = device;
  port->deviceNumber = info.st_rdev;
  port->lockFile = std::move(lockFile);
  port->opening = nextOpening_++;
  port->txQueueSize = txQueueSize;
  port->lineErrorCounts = lineErrorCounter_(fd);
  ports_[id] = std::move(port);
  return id;
}

std::vector<int> PosixCommDriver::PortsAboveNine() const {
  std::vector<int> ports;
  for (const auto& [port, device] : portMap_.Read().devices)
    if (port > 9) ports.push_back(port);
  return ports;
}

int PosixCommDriver::CloseComm(int id) {
  Port* port = Find(id);
  if (port == nullptr) return RefusedPortId(id);
  watcher_.Unwatch(port->fd);
  // One last try for bytes still held here; waiting for room is not an option at this point.
  if (!port->hungUp && !port->pending.empty()) {
    [[maybe_unused]] ssize_t ignored = ::write(port->fd, port->pending.data(), port->pending.size());
  }
  // The exclusive flag belongs to the terminal, not to this descriptor: left set, it would keep
  // turning away opens for as long as anyone else holds the device open.
  ::ioctl(port->fd, TIOCNXCL);
  ::close(port->fd);
  port->lockFile.Release();
  ports_[id].reset();
  return 0;
}

int PosixCommDriver::SetCommState(const DCB& dcb) {
  lastError_.clear();
  Port* port = Find(dcb.Id);
  if (port == nullptr) {
    lastError_ = "No port is open with id " + std::to_string(dcb.Id);
    return RefusedPortId(dcb.Id);
  }
  const std::string which = port->number > 0 ? port->device + " (" + ComText(port->number) + ")" : port->device;
  termios terminal{};
  if (::tcgetattr(port->fd, &terminal) != 0) {
    lastError_ = "The line settings of " + which + " cannot be read (" + std::strerror(errno) + ")";
    return IE_HARDWARE;
  }
  LineSettings settings = ApplyControlBlock(dcb, terminal);
  if (settings.error != 0) {
    lastError_ = PortName(port->number, port->device) + ": " + settings.problem;
    return settings.error;
  }
  if (::tcsetattr(port->fd, TCSANOW, &terminal) != 0) {
    lastError_ = "The line settings cannot be applied to " + which + " (" + std::strerror(errno) + ")";
    return IE_HARDWARE;
  }
  if (settings.needsArbitraryRate && !SetArbitraryBaudRate(port->fd, settings.rate)) {
    lastError_ = which + " cannot run at " + std::to_string(settings.rate) + " baud (" + std::strerror(errno) + ")";
    return IE_BAUDRATE;
  }
  return 0;
}

}  // namespace vxf
