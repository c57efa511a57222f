// The state of one open port, shared by the units of the POSIX comm driver.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/LineErrors.h"
#include "platform/PortLock.h"
#include "platform/PosixCommDriver.h"

namespace vxf {

struct PosixCommDriver::Port {
  int fd = -1;
  int id = 0;
  int number = 0;  // the n of COMn; 0 for a device opened by its path
  std::string device;
  dev_t deviceNumber = 0;
  // The device's lock file while the port is open; the flock goes with the descriptor.
  PortLockFile lockFile;
  std::uint64_t opening = 0;
  std::size_t txQueueSize = 0;
  // Bytes accepted by WriteComm that the kernel had no room for yet, oldest first.
  std::vector<std::uint8_t> pending;
  std::uint16_t eventMask = 0, events = 0, errors = 0;
  CommNotifyTarget* target = nullptr;
  bool hungUp = false;
  // The target was told of received data and took none: watching is paused until its next call
  // for this port, since the data would otherwise report itself on every pass of the loop.
  bool stalled = false;
  bool transmitEmptyToNotify = false;
  bool watchingReadable = false, watchingWritable = false;
  // Counts the target's reads, to see whether a notification was acted on.
  std::uint64_t readCalls = 0;
  std::optional<LineErrorCounts> lineErrorCounts;
};

}  // namespace vxf
