#include "image/HexLine.h"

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

std::optional<char> CharacterAt(std::string_view line, std::size_t position) {
  if (position > line.size()) return std::nullopt;
  return line[position - 1];
}

}  // namespace

HexLineKind ReadHexLine(std::string_view line, HexAddressDigits& digits, HexDataRecord& record) {
  if (line.size() < kHexRecordTypePosition) return HexLineKind::TooShort;
  switch (line[kHexRecordTypePosition - 1]) {
    case '0': ReadDataRecord(line, digits, record); return HexLineKind::Data;
    case '1': return HexLineKind::EndOfFile;
    case '2': digits.Segment = CharacterAt(line, 10); return HexLineKind::ExtendedSegment;
    case '4': digits.Linear = CharacterAt(line, 12); return HexLineKind::ExtendedLinear;
    default: return HexLineKind::Ignored;
  }
}

}  // namespace vxf
