/*
 * Keeps written bytes in a map keyed by masked address, so 0x1080004 and 0x080004 are one cell and
 * rewrites replace.
 */
#include "sim/Ram.h"

namespace vxf::sim {

void Ram::Write(std::uint32_t address, std::span<const std::uint8_t> bytes) {
  for (std::uint8_t byte : bytes) bytes_[address++ & kAddressMask] = byte;
}

std::optional<std::uint8_t> Ram::At(std::uint32_t address) const {
  auto found = bytes_.find(address & kAddressMask);
  if (found == bytes_.end()) return std::nullopt;
  return found->second;
}

}  // namespace vxf::sim
