// The two small loaders a factory bootstrap sends before its frames, as the unit expects them byte
// for byte, and what each says once it runs. The simulated chip cannot run C166 code, so it stands
// in for running these two by checking it received exactly them: anything else would have run off
// into the weeds on the board.
#pragma once

#include <cstdint>
#include <span>

namespace vxf::sim {

// Taken by the bootstrap ROM after the zero byte; it answers, then takes Loader 2.
std::span<const std::uint8_t> Loader1Code();
inline constexpr std::uint8_t kLoader1Answer = 0x22;
// Taken by Loader 1; it answers, then takes frames.
std::span<const std::uint8_t> Loader2Code();
inline constexpr std::uint8_t kLoader2Answer = 0x55;

}  // namespace vxf::sim
