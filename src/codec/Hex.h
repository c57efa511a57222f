// The one hexadecimal codec of the utility: digits in, digits out. Intel HEX fields, block file
// addresses and checksums, the bootstrap's hex frames and the capture log's record dumps all go
// through here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vxf {

namespace hex_detail {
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
}  // namespace hex_detail

// Value of one hexadecimal digit, upper or lower case.
inline std::optional<std::uint8_t> HexDigitValue(char digit) {
  std::uint8_t value = hex_detail::kDigitValues[static_cast<unsigned char>(digit)];
  if (value == hex_detail::kNotADigit) return std::nullopt;
  return value;
}

// Value of two hexadecimal digits, high one first; none unless both are digits.
inline std::optional<std::uint8_t> HexPairOf(char high, char low) {
  std::uint8_t h = hex_detail::kDigitValues[static_cast<unsigned char>(high)];
  std::uint8_t l = hex_detail::kDigitValues[static_cast<unsigned char>(low)];
  if (h == hex_detail::kNotADigit || l == hex_detail::kNotADigit) return std::nullopt;
  return static_cast<std::uint8_t>(h << 4 | l);
}

// Value of a hexadecimal field of 1 to 8 digits. Anything else, an empty field among them,
// throws ConvertError "'$<field>' is not a valid integer value": a field is read as "$" followed
// by its characters, so the error names the field with its "$".
std::uint32_t HexFieldValue(std::string_view field);

// `value` in upper-case hexadecimal, padded on the left with "0" to at least `minDigits`
// digits; a value that needs more keeps them all.
std::string UpperHex(std::uint32_t value, std::size_t minDigits);

// The bytes as upper-case digit pairs, with nothing between them.
std::string UpperHexBytes(std::span<const std::uint8_t> bytes);

}  // namespace vxf
