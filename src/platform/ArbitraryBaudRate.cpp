/*
 * Sets and reads a terminal's rates through termios2, which carries them as plain numbers.
 */
#include "platform/ArbitraryBaudRate.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace vxf {

bool SetArbitraryBaudRate(int fd, std::uint32_t rate) {
  struct termios2 terminal {};
  if (::ioctl(fd, TCGETS2, &terminal) != 0) return false;
  // Both the output and the input speed codes become BOTHER, so c_ispeed and c_ospeed take effect.
  terminal.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
  terminal.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
  terminal.c_ispeed = rate;
  terminal.c_ospeed = rate;
  return ::ioctl(fd, TCSETS2, &terminal) == 0;
}

std::optional<BaudRates> ReadBaudRates(int fd) {
  struct termios2 terminal {};
  if (::ioctl(fd, TCGETS2, &terminal) != 0) return std::nullopt;
  return BaudRates{terminal.c_ispeed, terminal.c_ospeed};
}

}  // namespace vxf
