// What the real ports' drivers (POSIX and Windows) agree on: the port names COM1 to COM256, whose
// id is n - 1, and the rules of the driver interface they both keep.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "serial/CommDriver.h"

namespace vxf {

inline constexpr int kComPortCount = 256;

// The errors after which ReadComm refuses until GetCommError has cleared them.
inline constexpr std::uint16_t kReceiveErrors = CE_RXOVER | CE_OVERRUN | CE_RXPARITY | CE_FRAME | CE_BREAK | CE_IOE;

// 1 to 256 for "COM1" to "COM256" in any letter case, 0 for anything else (a leading zero, a
// sign or a blank included, so that each port has one name).
inline int ComNumber(const std::string& name) {
  if (name.size() < 4 || name.size() > 6 || name[3] == '0') return 0;
  for (int i = 0; i < 3; ++i)
    if ((name[i] | 0x20) != "com"[i]) return 0;
  int number = 0;
  for (std::size_t i = 3; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    number = number * 10 + (name[i] - '0');
  }
  return number <= kComPortCount ? number : 0;
}

// "COM n", as the operator's messages name a port.
inline std::string ComText(int port) { return "COM " + std::to_string(port); }

// The result for an id that names no open port.
inline int RefusedPortId(int id) { return id >= 0 && id < kComPortCount ? IE_NOPEN : IE_BADID; }

// A queue's length as COMSTAT holds it, at most 0xFFFF.
inline std::uint16_t QueueCount(std::size_t count) {
  return static_cast<std::uint16_t>(std::min<std::size_t>(count, 0xFFFF));
}

}  // namespace vxf
