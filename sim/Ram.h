// The C161's memory as a bootstrap fills it: 16 MiB of address space of which a bootstrap writes a
// few kilobytes, so only what was written is kept, and a byte never written reads as absent
// rather than as some made-up value. Power going off loses it all.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>

namespace vxf::sim {

class Ram {
 public:
  // The chip drives 24 address lines: higher bits of an address go nowhere.
  static constexpr std::uint32_t kAddressMask = 0xFFFFFF;

  void Clear() { bytes_.clear(); }
  void Write(std::uint32_t address, std::span<const std::uint8_t> bytes);
  std::optional<std::uint8_t> At(std::uint32_t address) const;
  // Bytes written so far (each address once).
  std::size_t Size() const { return bytes_.size(); }

 private:
  std::map<std::uint32_t, std::uint8_t> bytes_;
};

}  // namespace vxf::sim
