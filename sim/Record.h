// The unit's reading of one 135-byte block record: six upper-case hexadecimal address characters
// (a multiple of 0x80, inside the flash), 128 data bytes, and a checksum byte that is the sum of
// the 134 bytes before it modulo 256.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace vxf::sim {

inline constexpr std::size_t kRecordSize = 135;
inline constexpr std::size_t kAddressSize = 6;
inline constexpr std::size_t kRecordDataSize = 128;

enum class RecordVerdict { Good, WrongLength, BadAddressText, MisalignedAddress, AddressOutsideFlash, BadChecksum };

struct CheckedRecord {
  RecordVerdict verdict = RecordVerdict::WrongLength;
  std::uint32_t address = 0;
  std::span<const std::uint8_t> data;  // the 128 data bytes, when the verdict is Good
};

CheckedRecord CheckRecord(std::span<const std::uint8_t> record);

std::string_view VerdictName(RecordVerdict verdict);

}  // namespace vxf::sim
