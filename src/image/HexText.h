// Hexadecimal fields of Intel HEX lines and the hexadecimal texts written into block files.
// Reading follows the rule every image file relies on: a field is read as "$" followed by its
// characters, so the error text names the field with its "$".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vxf {

// Value of one hexadecimal digit, upper or lower case.
std::optional<std::uint8_t> HexDigitValue(char digit);

// Value of a hexadecimal field of 1 to 8 digits. Anything else, an empty field among them,
// throws ConvertError "'$<field>' is not a valid integer value".
std::uint32_t HexFieldValue(std::string_view field);

// The characters of `line` from the 1-based `position` on, at most `length` of them: fewer, or
// none, when the line ends first. Positions count the leading ":" as 1.
std::string_view LineField(std::string_view line, std::size_t position, std::size_t length);

// Value of the two-character field at 1-based `position`: the same as
// HexFieldValue(LineField(line, position, 2)), with the common case of two digits kept short
// because every data byte of an image goes through here.
std::uint8_t HexPairField(std::string_view line, std::size_t position);

// `value` in upper-case hexadecimal, padded on the left with "0" to at least `minDigits`
// digits; a value that needs more keeps them all.
std::string UpperHex(std::uint32_t value, std::size_t minDigits);

}  // namespace vxf
