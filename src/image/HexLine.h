// One Intel HEX line as the converter reads it. Every record is checked whole first: it begins
// with ":", its length is the one its byte count announces, every character is a hexadecimal
// digit and its checksum byte is the one its bytes need. A corrupt line refuses the file, so that
// a flipped byte can never reach the unit with a block file checksum computed from it. The image
// building then relies on the byte count, the load offset, the second digit of the record type,
// the data, and a single digit of each extended address record.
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

// The longest record a line can hold: ":", count, offset, type, 255 data bytes and the checksum.
inline constexpr std::size_t kMaxHexRecordLength = 1 + 2 + 4 + 2 + 2 * 255 + 2;

// The data bytes of one data record and the image address of the first one; the room covers
// any count the field can announce.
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
  TooShort,         // fewer than 9 characters and no ":", so no record: skipped, blank lines among them
};

// Lines shorter than this have no record type character.
inline constexpr std::size_t kHexRecordTypePosition = 9;

// Reads one line. Type 02 and 04 lines update `digits`; a data line fills `record`. A line that
// is not a whole, correct record throws ConvertError saying what is wrong with it (a field that is
// not hexadecimal is named with its "$"); `record` then holds no usable data. Blanks after the
// checksum are allowed.
HexLineKind ReadHexLine(std::string_view line, HexAddressDigits& digits, HexDataRecord& record);

}  // namespace vxf
