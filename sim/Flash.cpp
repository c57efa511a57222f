/*
 * Keeps the whole flash as one byte vector: erasing fills with 0xFF, Program only clears bits by
 * ANDing, Load overwrites outright, and writes are range-checked first.
 */
#include "sim/Flash.h"

#include <algorithm>
#include <stdexcept>

namespace vxf::sim {

namespace {
void CheckRange(std::uint32_t address, std::size_t count) {
  // Testing address first keeps kSize - address from wrapping; address kSize - 2 with count 3
  // fails since 3 > 2.
  if (address > Flash::kSize || count > Flash::kSize - address) throw std::out_of_range("outside the flash memory");
}
}  // namespace

Flash::Flash() : bytes_(kSize, kErased) {}

void Flash::EraseSector(std::uint32_t sector) {
  if (sector >= kSectors) throw std::out_of_range("no such flash sector");
  auto first = bytes_.begin() + std::ptrdiff_t(sector) * kSectorSize;
  std::fill(first, first + kSectorSize, kErased);
}

void Flash::EraseAll() { std::fill(bytes_.begin(), bytes_.end(), kErased); }

void Flash::Program(std::uint32_t address, std::span<const std::uint8_t> bytes,
                    std::optional<std::uint32_t> defectiveCell) {
  CheckRange(address, bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::uint32_t cell = address + static_cast<std::uint32_t>(i);
    // An empty defectiveCell never equals a cell, so then every byte is programmed.
    if (cell == defectiveCell) continue;
    bytes_[cell] &= bytes[i];
  }
}

void Flash::Load(std::uint32_t address, std::span<const std::uint8_t> bytes) {
  CheckRange(address, bytes.size());
  std::copy(bytes.begin(), bytes.end(), bytes_.begin() + address);
}

std::uint16_t Flash::MainChecksum() const {
  // A uint32 holds at most 4 MiB times 255; a fully erased flash sums to 0 here, since 4 MiB is a
  // multiple of 65536.
  std::uint32_t sum = 0;
  for (std::uint8_t byte : bytes_) sum += byte;
  return static_cast<std::uint16_t>(sum & 0xFFFF);
}

}  // namespace vxf::sim
