// Baud rates without a termios speed constant (14400), set and read through the kernel's termios2
// interface. Its header clashes with <termios.h>, so it has a unit of its own that includes only
// the kernel's.
#pragma once

#include <cstdint>
#include <optional>

namespace vxf {

// Both directions at rate; false with errno set when the device refuses.
bool SetArbitraryBaudRate(int fd, std::uint32_t rate);

struct BaudRates {
  std::uint32_t input = 0, output = 0;
};
// The rates a terminal is set to, however they were set.
std::optional<BaudRates> ReadBaudRates(int fd);

}  // namespace vxf
