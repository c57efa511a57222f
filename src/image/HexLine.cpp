#include "image/HexLine.h"

#include <string>

#include "forms/Errors.h"

#include "image/HexText.h"

namespace vxf {
namespace {

constexpr std::uint32_t kLinearOffset = 0x100000;

// The load offset is read together with the segment digit in front of it, as one field, so a
// segment digit that is not hexadecimal is reported with the offset it spoils.
std::uint32_t DataAddress(std::string_view line, const HexAddressDigits& digits) {
  char field[5];
  std::size_t size = 0;
  if (digits.Segment) field[size++] = *digits.Segment;
  for (char c : LineField(line, 4, 4))
    if (size < sizeof field) field[size++] = c;  // the field is at most 4 characters
  std::uint32_t address = HexFieldValue({field, size});
  if (digits.Linear == '1') address += kLinearOffset;
  return address;
}

void ReadDataRecord(std::string_view line, const HexAddressDigits& digits, HexDataRecord& record) {
  record.Count = 0;
  std::uint32_t count = HexPairField(line, 2);
  record.Address = DataAddress(line, digits);
  for (std::uint32_t k = 0; k < count; ++k) {
    record.Bytes[k] = HexPairField(line, 10 + 2 * k);
  }
  record.Count = count;
}

// Refuses a line that is not a whole record with a correct checksum.
void CheckRecord(std::string_view line) {
  std::size_t count = line.size() >= 3 ? HexPairField(line, 2) : 0;
  std::size_t expected = 11 + 2 * count;
  if (line.size() != expected)
    throw ConvertError("The record is cut or has extra characters: its byte count " + UpperHex(count, 2) +
                       " needs a line of " + std::to_string(expected) + " characters, this one has " +
                       std::to_string(line.size()));
  unsigned sum = 0;
  for (std::size_t position = 2; position + 2 < line.size(); position += 2) sum += HexPairField(line, position);
  std::uint8_t given = HexPairField(line, line.size() - 1);
  std::uint8_t needed = static_cast<std::uint8_t>(0x100 - (sum & 0xFF));
  if (given != needed)
    throw ConvertError("Checksum error: the line's checksum byte is " + UpperHex(given, 2) + ", its bytes need " +
                       UpperHex(needed, 2));
}

std::string_view WithoutTrailingBlanks(std::string_view line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  return line;
}

std::optional<char> CharacterAt(std::string_view line, std::size_t position) {
  if (position > line.size()) return std::nullopt;
  return line[position - 1];
}

}  // namespace

HexLineKind ReadHexLine(std::string_view line, HexAddressDigits& digits, HexDataRecord& record) {
  line = WithoutTrailingBlanks(line);
  if (line.size() < kHexRecordTypePosition && (line.empty() || line.front() != ':')) return HexLineKind::TooShort;
  if (line.front() != ':') throw ConvertError("The line is not an Intel HEX record: it does not begin with ':'");
  if (line.size() > kMaxHexRecordLength)
    throw ConvertError("The line is longer than any Intel HEX record (" + std::to_string(line.size()) +
                       " characters, at most " + std::to_string(kMaxHexRecordLength) + ")");
  // The fields are read first, so that one that is not hexadecimal is named as such; the record
  // as a whole is checked before anything it says is taken.
  HexLineKind kind = HexLineKind::Ignored;
  HexAddressDigits next = digits;
  switch (line.size() < kHexRecordTypePosition ? ' ' : line[kHexRecordTypePosition - 1]) {
    case '0':
      ReadDataRecord(line, digits, record);
      kind = HexLineKind::Data;
      break;
    case '1': kind = HexLineKind::EndOfFile; break;
    case '2':
      next.Segment = CharacterAt(line, 10);
      kind = HexLineKind::ExtendedSegment;
      break;
    case '4':
      next.Linear = CharacterAt(line, 12);
      kind = HexLineKind::ExtendedLinear;
      break;
    default: break;
  }
  CheckRecord(line);
  digits = next;
  return kind;
}

}  // namespace vxf
