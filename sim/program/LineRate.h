// The rate a terminal is set to, read from any descriptor of it: the simulated unit reads the
// utility's line settings through its own descriptor of the pseudo-terminal's slave.
#pragma once

#include <cstdint>

namespace vxf::sim {

// The output rate in baud; 0 when it cannot be read.
std::uint32_t LineRateOf(int fd);

}  // namespace vxf::sim
