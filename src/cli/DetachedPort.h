// A COM port with nothing on the other end. Preparing a file goes through the window's Software
// Upload panel, which opens a port before it offers Choose File; `convert` must not depend on
// (or disturb) a real port for that, and never sends a byte, so it opens this one: any port
// opens, what is written is dropped, nothing is ever received.
#pragma once

#include "serial/CommDriver.h"

namespace vxf::cli {

class DetachedPort final : public CommDriver {
 public:
  int OpenComm(const std::string& name, std::uint16_t rxQueueSize, std::uint16_t txQueueSize) override;
  int CloseComm(int id) override;
  int SetCommState(const DCB& dcb) override;
  int ReadComm(int id, std::uint8_t* buffer, int n) override;
  int WriteComm(int id, const std::uint8_t* buffer, int n) override;
  int FlushComm(int id, int queue) override;
  int GetCommError(int id, COMSTAT* status) override;
  void SetCommEventMask(int, std::uint16_t) override {}
  std::uint16_t GetCommEventMask(int, std::uint16_t) override { return 0; }
  bool EnableCommNotification(int id, CommNotifyTarget*, int, int) override { return Owns(id); }
  std::string LastErrorText() const override { return {}; }

 private:
  bool Owns(int id) const { return open_ && id == 0; }
  bool open_ = false;
};

}  // namespace vxf::cli
