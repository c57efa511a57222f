// A scripted comm driver: ports that open or fail with a given code, every byte written kept in
// order (with one entry per driver write), bytes "received" on demand and notified through the
// host's message queue, as a real port's notifications come through the message loop.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "forms/Host.h"
#include "serial/CommDriver.h"

namespace vxf::testing {

class FakeCommDriver : public CommDriver {
 public:
  explicit FakeCommDriver(Host& host) : host_(host) {}

  int OpenComm(const std::string& name, std::uint16_t rxQueueSize, std::uint16_t txQueueSize) override;
  int CloseComm(int id) override;
  int SetCommState(const DCB& dcb) override;
  int ReadComm(int id, std::uint8_t* buffer, int n) override;
  int WriteComm(int id, const std::uint8_t* buffer, int n) override;
  int FlushComm(int id, int queue) override;
  int GetCommError(int id, COMSTAT* status) override;
  void SetCommEventMask(int id, std::uint16_t mask) override;
  std::uint16_t GetCommEventMask(int id, std::uint16_t mask) override;
  bool EnableCommNotification(int id, CommNotifyTarget* target, int rxThreshold, int txThreshold) override;
  std::string LastErrorText() const override { return lastErrorText_; }
  std::vector<int> PortsAboveNine() const override { return portsAboveNine; }

  // Bytes arrive from the unit; a notification is queued on the host.
  void Receive(std::string_view bytes);
  // Everything written since the last call, as one string.
  std::string TakeWritten();

  // ---- script ----
  std::map<std::string, int> openFailures;  // port name -> negative code
  std::string failureText = "COM port not available";
  std::vector<int> portsAboveNine;  // the ports present above 9
  int setCommStateResult = 0;
  // Line error bits (CE_) pending as on a real port: while any is set, reads fail with -1 and
  // take nothing, until GetCommError returns and clears them.
  std::uint16_t lineErrors = 0;
  // The device went away: reads and writes fail and GetCommError says CE_IOE until it is closed.
  bool deviceGone = false;

  // ---- record ----
  std::vector<std::string> log;  // "open COM2", "close", "flush 0", "flush 1", "state"
  std::vector<std::size_t> writeSizes;
  bool isOpen = false;
  std::string openName;
  DCB lastDcb;
  std::uint16_t rxQueueSize = 0, txQueueSize = 0;
  std::deque<std::uint8_t> rxQueue;

 private:
  Host& host_;
  std::string written_;
  std::string lastErrorText_;
  CommNotifyTarget* target_ = nullptr;
  std::uint16_t eventMask_ = 0, events_ = 0;
  int nextId_ = 0, openId_ = -1;
};

}  // namespace vxf::testing
