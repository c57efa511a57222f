// Time as the simulated unit sees it: nanoseconds from an origin its driver chooses (the start of
// virtual time in process, the start of the program on a pseudo-terminal). Nanoseconds keep the
// wire time of a byte exact enough at every rate (a byte at 57600 baud is 173.6 µs).
#pragma once

#include <chrono>

namespace vxf::sim {

using SimTime = std::chrono::nanoseconds;

// "Nothing scheduled".
inline constexpr SimTime kNever = SimTime::max();

}  // namespace vxf::sim
