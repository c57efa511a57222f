// The unit's flash memory: 4 MiB in 64 sectors of 64 KiB, erased to 0xFF. Programming can only
// clear bits, as on the real part, so data written over something that was not erased shows up
// wrong, and the unit's checksum tells.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vxf::sim {

class Flash {
 public:
  static constexpr std::uint32_t kSize = 4 * 1024 * 1024;
  static constexpr std::uint32_t kSectorSize = 64 * 1024;
  static constexpr std::uint32_t kSectors = kSize / kSectorSize;
  static constexpr std::uint8_t kErased = 0xFF;

  Flash();

  void EraseSector(std::uint32_t sector);
  void EraseAll();
  // Programs bytes from address on (they must lie inside the memory). A defective cell keeps
  // whatever it held.
  void Program(std::uint32_t address, std::span<const std::uint8_t> bytes,
               std::optional<std::uint32_t> defectiveCell = std::nullopt);
  // Puts bytes in place as they are, as if the unit had left the factory with them.
  void Load(std::uint32_t address, std::span<const std::uint8_t> bytes);

  std::uint8_t At(std::uint32_t address) const { return bytes_[address]; }
  std::span<const std::uint8_t> Bytes() const { return bytes_; }

  // The sum of every byte modulo 65536: what the application reports as the checksum of its main
  // memory. The block file's trailer is the same sum over the image, blank blocks included.
  std::uint16_t MainChecksum() const;

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace vxf::sim
