// The communications driver for real ports on Windows. COM1 to COM256 are the system's own ports
// (\\.\COMn, no port map), opened for this program alone. Each open port has a thread of its own
// (SerialDevice) that reads and writes; what it has to tell comes to the driver as a message
// through the loop, so the target hears of received data, a drained transmit queue, a line error
// or a device gone only between other messages, as on Linux.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ComPorts.h"
#include "platform/win32/Win32Loop.h"
#include "serial/CommDriver.h"

namespace vxf {

namespace win32 {
class SerialDevice;
struct SerialLine;
struct SerialStatus;
}  // namespace win32

class Win32CommDriver final : public CommDriver {
 public:
  explicit Win32CommDriver(Win32Loop& loop);
  // Closes every port still open.
  ~Win32CommDriver() override;
  Win32CommDriver(const Win32CommDriver&) = delete;
  Win32CommDriver& operator=(const Win32CommDriver&) = delete;

  // The id of COMn is n - 1. txQueueSize bounds the bytes accepted and not yet sent.
  int OpenComm(const std::string& name, std::uint16_t rxQueueSize, std::uint16_t txQueueSize) override;
  int CloseComm(int id) override;
  int SetCommState(const DCB& dcb) override;
  // After a receive error it returns -1 and takes nothing until GetCommError has cleared the
  // error; after the device has gone, until the port is closed.
  int ReadComm(int id, std::uint8_t* buffer, int n) override;
  int WriteComm(int id, const std::uint8_t* buffer, int n) override;
  int FlushComm(int id, int queue) override;
  int GetCommError(int id, COMSTAT* status) override;
  void SetCommEventMask(int id, std::uint16_t mask) override;
  std::uint16_t GetCommEventMask(int id, std::uint16_t mask) override;
  // Only CN_EVENT notifications are sent; the thresholds are not used. Received data is announced
  // again on the next pass of the loop while some is left, unless the target answered the last
  // announcement without reading; then it waits for the target's next call for this port.
  bool EnableCommNotification(int id, CommNotifyTarget* target, int rxThreshold, int txThreshold) override;
  std::string LastErrorText() const override { return lastError_; }
  // The system's serial ports above 9.
  std::vector<int> PortsAboveNine() const override;

 private:
  struct Port;
  Port* Find(int id);
  Port* FindOpening(int id, std::uint64_t opening);
  // Collects the device's news into the port (line errors, the device gone); returns what it took.
  win32::SerialStatus Collect(Port& port);
  // Arranges a message to look at the port again (once, however often it is asked). PostNews is
  // the same for the port's thread, which holds only the port's flag, id and opening.
  void Schedule(Port& port);
  void PostNews(std::atomic<bool>& scheduled, int id, std::uint64_t opening);
  void OnDeviceNews(int id, std::uint64_t opening);

  Win32Loop& loop_;
  std::array<std::unique_ptr<Port>, kComPortCount> ports_;
  std::uint64_t nextOpening_ = 1;
  std::string lastError_;
};

// The device's settings for a control block: 0 and the settings, or the IE_ code that refuses it
// and the operator's words on why. Kept apart from the device so that it can be checked directly.
struct Win32LineChoice {
  int error = 0;
  std::string problem;
};
Win32LineChoice ChooseSerialLine(const DCB& dcb, win32::SerialLine& line);

}  // namespace vxf
