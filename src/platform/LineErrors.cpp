/*
 * Reads the kernel's serial interrupt counters and turns the change between two readings into CE_
 * bits.
 */
#include "platform/LineErrors.h"

#include <linux/serial.h>
#include <sys/ioctl.h>

#include "serial/CommDriver.h"

namespace vxf {

std::optional<LineErrorCounts> ReadLineErrorCounts(int fd) {
  serial_icounter_struct counters{};
  // A failing ioctl gives no reading rather than zeros.
  if (::ioctl(fd, TIOCGICOUNT, &counters) != 0) return std::nullopt;
  return LineErrorCounts{counters.frame, counters.overrun, counters.parity, counters.buf_overrun};
}

std::uint16_t LineErrorBits(const LineErrorCounts& before, const LineErrorCounts& after) {
  // Compared for change rather than growth: the counters are ints that may wrap.
  std::uint16_t bits = 0;
  // A frame count going from 3 to 4 sets CE_FRAME, and a change in buf_overrun sets CE_RXOVER.
  if (after.frame != before.frame) bits |= CE_FRAME;
  if (after.overrun != before.overrun) bits |= CE_OVERRUN;
  if (after.parity != before.parity) bits |= CE_RXPARITY;
  if (after.bufferOverrun != before.bufferOverrun) bits |= CE_RXOVER;
  return bits;
}

}  // namespace vxf
