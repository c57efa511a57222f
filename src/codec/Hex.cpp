/*
 * Reads hexadecimal fields into numbers and writes numbers or bytes as upper-case hexadecimal.
 * Every digit read goes through the shared digit table, and every digit written comes from
 * kUpperDigits.
 */
#include "codec/Hex.h"

#include "forms/Errors.h"

namespace vxf {

namespace {
constexpr char kUpperDigits[] = "0123456789ABCDEF";
}

std::uint32_t HexFieldValue(std::string_view field) {
  auto fail = [&] { return ConvertError("'$" + std::string(field) + "' is not a valid integer value"); };
  if (field.empty() || field.size() > 8) throw fail();
  std::uint32_t value = 0;
  for (char c : field) {
    std::optional<std::uint8_t> digit = HexDigitValue(c);
    if (!digit) throw fail();
    // Each digit shifts the value up four bits, so "1A" gives 0x1, then 0x1A. Eight digits at most
    // fill the 32 bits and cannot overflow.
    value = (value << 4) | *digit;
  }
  return value;
}

std::string UpperHex(std::uint32_t value, std::size_t minDigits) {
  std::string text;
  do {
    text.insert(text.begin(), kUpperDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  // UpperHex(0xA, 4) builds "A", then pads it to "000A".
  if (text.size() < minDigits) text.insert(0, minDigits - text.size(), '0');
  return text;
}

std::string UpperHexBytes(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (std::uint8_t byte : bytes) {
    text.push_back(kUpperDigits[byte >> 4]);
    text.push_back(kUpperDigits[byte & 0x0F]);
  }
  return text;
}

}  // namespace vxf
