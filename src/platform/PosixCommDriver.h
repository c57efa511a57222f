// The communications driver for real ports on POSIX systems. COM1 to COM256 are terminal devices
// (serial ports, USB adapters, pseudo-terminals) found through the port map, or named by path, opened exclusively
// (a flock on the device, a lock file in the system's lock directory as terminal programs keep
// them, the terminal's exclusive flag), set up with termios, read and written without blocking; received data and a
// drained transmit queue are reported through the message loop's descriptor watching.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ComPorts.h"
#include "platform/DescriptorWatcher.h"
#include "platform/LineErrors.h"
#include "platform/PortLock.h"
#include "platform/PortMap.h"
#include "serial/CommDriver.h"

namespace vxf {

class PosixCommDriver final : public CommDriver {
 public:
  // The driver's own names for two of the shared error bits: the transmit queue was full, so
  // WriteComm took only part of the bytes; the device failed or went away (an unplugged adapter,
  // the other end of a pseudo-terminal closed), which stays reported until the port is closed.
  static constexpr std::uint16_t CE_TXFULL = vxf::CE_TXFULL, CE_IOE = vxf::CE_IOE;

  // The user's port map, from the config directory.
  explicit PosixCommDriver(DescriptorWatcher& watcher);
  PosixCommDriver(DescriptorWatcher& watcher, PortMap portMap);
  // Closes every port still open.
  ~PosixCommDriver() override;
  PosixCommDriver(const PosixCommDriver&) = delete;
  PosixCommDriver& operator=(const PosixCommDriver&) = delete;

  // The id of COMn is n - 1; a device named by its path ("/dev/ttyUSB0") takes the highest id no
  // port holds. The receive queue is the kernel's, so rxQueueSize is not used;
  // txQueueSize bounds the bytes held here while the kernel's own transmit buffer is full.
  int OpenComm(const std::string& name, std::uint16_t rxQueueSize, std::uint16_t txQueueSize) override;
  int CloseComm(int id) override;
  int SetCommState(const DCB& dcb) override;
  // After a receive error it returns -1 and takes nothing until GetCommError has cleared the
  // error; after a hang-up, until the port is closed.
  int ReadComm(int id, std::uint8_t* buffer, int n) override;
  // Takes what fits in the transmit queue and returns that count; a shortfall sets CE_TXFULL.
  int WriteComm(int id, const std::uint8_t* buffer, int n) override;
  int FlushComm(int id, int queue) override;
  int GetCommError(int id, COMSTAT* status) override;
  void SetCommEventMask(int id, std::uint16_t mask) override;
  std::uint16_t GetCommEventMask(int id, std::uint16_t mask) override;
  // Only CN_EVENT notifications are sent; the thresholds are not used. Received data is announced
  // again on every pass of the loop while some is left, but a notification the target answers
  // without reading pauses the next ones until its next call for this port.
  bool EnableCommNotification(int id, CommNotifyTarget* target, int rxThreshold, int txThreshold) override;
  std::string LastErrorText() const override { return lastError_; }
  // The port map's entries above 9, read afresh.
  std::vector<int> PortsAboveNine() const override;

  const PortMap& Ports() const { return portMap_; }
  // Where the device's lock file (LCK..ttyUSB0) is looked for and written, for ports opened from
  // now on; empty: none, the flock alone. DefaultLockDirectory() unless set.
  void SetLockDirectory(std::string directory) { lockDirectory_ = std::move(directory); }
  const std::string& LockDirectory() const { return lockDirectory_; }
  // Replaces the kernel's error counters, for ports opened from now on.
  void SetLineErrorCounter(LineErrorCounter counter) { lineErrorCounter_ = std::move(counter); }

 private:
  struct Port;
  Port* Find(int id);
  // A port that is still the opening a loop callback was made for.
  Port* FindOpening(int id, std::uint64_t opening);
  int OpenFailed(int error, const std::string& device, int port, const PortHolder& holder = {});
  void UpdateWatches(Port& port);
  void OnReadable(int id, std::uint64_t opening);
  void OnWritable(int id, std::uint64_t opening);
  void SendPending(Port& port);
  void NoteTransmitEmpty(Port& port);
  void HangUp(Port& port);
  void CollectLineErrors(Port& port);

  DescriptorWatcher& watcher_;
  PortMap portMap_;
  std::array<std::unique_ptr<Port>, kComPortCount> ports_;
  std::uint64_t nextOpening_ = 1;
  std::string lastError_;
  std::string lockDirectory_;
  LineErrorCounter lineErrorCounter_ = ReadLineErrorCounts;
};

}  // namespace vxf
