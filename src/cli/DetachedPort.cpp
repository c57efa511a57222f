/*
 * Keeps one flag for the single port it pretends to open: OpenComm hands out id 0 and refuses a
 * second open, other calls check Owns, writes report every byte as sent, and reads return none.
 */
#include "cli/DetachedPort.h"

namespace vxf::cli {

int DetachedPort::OpenComm(const std::string&, std::uint16_t, std::uint16_t) {
  if (open_) return IE_OPEN;
  open_ = true;
  return 0;
}

int DetachedPort::CloseComm(int id) {
  if (!Owns(id)) return IE_NOPEN;
  open_ = false;
  return 0;
}

int DetachedPort::SetCommState(const DCB& dcb) { return Owns(dcb.Id) ? 0 : IE_BADID; }

int DetachedPort::ReadComm(int id, std::uint8_t*, int) { return Owns(id) ? 0 : IE_NOPEN; }

int DetachedPort::WriteComm(int id, const std::uint8_t*, int n) { return Owns(id) ? n : IE_NOPEN; }

int DetachedPort::FlushComm(int id, int) { return Owns(id) ? 0 : IE_NOPEN; }

int DetachedPort::GetCommError(int id, COMSTAT* status) {
  if (!Owns(id)) return IE_NOPEN;
  if (status) *status = COMSTAT{};
  return 0;
}

}  // namespace vxf::cli
