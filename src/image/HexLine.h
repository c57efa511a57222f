// One Intel HEX line as the converter reads it. Only the fields the image building relies on
// are read: the byte count, the load offset, the second digit of the record type, the data, and
// a single digit of each extended address record. Line checksums are not verified, so images
// built from hand-edited files stay as they always were.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vxf {

// What the extended address records seen so far contribute to data addresses. Stored files
// rely on this reading: of a type 02 value only the first digit counts (base digit × 0x10000),
// of a type 04 value only the third, and only "1" adds 0x100000.
struct HexAddressDigits {
  std::optional<char> Segment;
  std::optional<char> Linear;
};

// The data bytes of one data record and the image address of the first one. A line of 255
// characters carries at most 123 bytes, but the count field may announce up to 255; the
// room covers any count, so no line can write past it.
struct HexDataRecord {
  static constexpr std::size_t kMaxBytes = 255;
  std::uint32_t Address = 0;
  std::size_t Count = 0;
  std::array<std::uint8_t, kMaxBytes> Bytes{};
  std::span<const std::uint8_t> Data() const { return {Bytes.data(), Count}; }
};

enum class HexLineKind {
  Data,             // record type 0: `record` holds the bytes to write
  EndOfFile,        // record type 1: nothing after it is read
  ExtendedSegment,  // record type 2: `digits.Segment` updated
  ExtendedLinear,   // record type 4: `digits.Linear` updated
  Ignored,          // any other type (03 and 05 among them)
  TooShort,         // fewer than 9 characters, so no record type: skipped, blank lines among them
};

// Lines shorter than this have no record type character.
inline constexpr std::size_t kHexRecordTypePosition = 9;

// Reads one line. Type 02 and 04 lines update `digits`; a data line fills `record`. A field that
// is not hexadecimal (also one the line ends before) throws ConvertError naming it; `record`
// then holds no usable data.
HexLineKind ReadHexLine(std::string_view line, HexAddressDigits& digits, HexDataRecord& record);

}  // namespace vxf
