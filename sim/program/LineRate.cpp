// Kept apart from everything that includes <termios.h>: the kernel's own terminal structures,
// which carry the rate as a number (also rates without a B-constant), clash with it.
#include "sim/program/LineRate.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>

extern "C" int ioctl(int fd, unsigned long request, ...);

namespace vxf::sim {

std::uint32_t LineRateOf(int fd) {
  struct termios2 settings {};
  if (ioctl(fd, TCGETS2, &settings) != 0) return 0;
  return settings.c_ospeed;
}

}  // namespace vxf::sim
