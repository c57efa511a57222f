#include "image/HexText.h"

#include "forms/Errors.h"

namespace vxf {
namespace {

constexpr std::uint8_t kNotADigit = 0xFF;

constexpr std::array<std::uint8_t, 256> kDigitValues = [] {
  std::array<std::uint8_t, 256> values{};
  values.fill(kNotADigit);
  for (int i = 0; i < 10; ++i) values['0' + i] = static_cast<std::uint8_t>(i);
  for (int i = 0; i < 6; ++i) {
    values['A' + i] = static_cast<std::uint8_t>(10 + i);
    values['a' + i] = static_cast<std::uint8_t>(10 + i);
  }
  return values;
}();

}  // namespace

std::optional<std::uint8_t> HexDigitValue(char digit) {
  std::uint8_t value = kDigitValues[static_cast<unsigned char>(digit)];
  if (value == kNotADigit) return std::nullopt;
  return value;
}

std::uint8_t HexPairField(std::string_view line, std::size_t position) {
  if (position >= 1 && position + 1 <= line.size()) {
    std::uint8_t high = kDigitValues[static_cast<unsigned char>(line[position - 1])];
    std::uint8_t low = kDigitValues[static_cast<unsigned char>(line[position])];
    if (high != kNotADigit && low != kNotADigit) return static_cast<std::uint8_t>(high << 4 | low);
  }
  return static_cast<std::uint8_t>(HexFieldValue(LineField(line, position, 2)));
}

std::uint32_t HexFieldValue(std::string_view field) {
  auto fail = [&] { return ConvertError("'$" + std::string(field) + "' is not a valid integer value"); };
  if (field.empty() || field.size() > 8) throw fail();
  std::uint32_t value = 0;
  for (char c : field) {
    std::optional<std::uint8_t> digit = HexDigitValue(c);
    if (!digit) throw fail();
    value = (value << 4) | *digit;
  }
  return value;
}

std::string_view LineField(std::string_view line, std::size_t position, std::size_t length) {
  if (position == 0 || position > line.size()) return {};
  return line.substr(position - 1, length);
}

std::string UpperHex(std::uint32_t value, std::size_t minDigits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  do {
    text.insert(text.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  if (text.size() < minDigits) text.insert(0, minDigits - text.size(), '0');
  return text;
}

}  // namespace vxf
