// Framing, parity and overrun errors of a real UART, taken from the kernel's interrupt counters
// and turned into the driver's CE_ bits. Raw mode keeps them out of the data, so the counters are
// the only place they show. Pseudo-terminals and some adapters keep no counters and report none.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace vxf {

struct LineErrorCounts {
  int frame = 0, overrun = 0, parity = 0, bufferOverrun = 0;
};

std::optional<LineErrorCounts> ReadLineErrorCounts(int fd);

// Where the driver reads a port's counters: the kernel's, or a test's stand-in for a device that
// keeps them (pseudo-terminals keep none).
using LineErrorCounter = std::function<std::optional<LineErrorCounts>(int fd)>;

// The errors that happened between two readings of the counters.
std::uint16_t LineErrorBits(const LineErrorCounts& before, const LineErrorCounts& after);

}  // namespace vxf
