// Hexadecimal fields of Intel HEX lines, by their position in the line. The digits themselves are
// read and written by the hex codec, which this header brings along.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "codec/Hex.h"

namespace vxf {

// The characters of `line` from the 1-based `position` on, at most `length` of them: fewer, or
// none, when the line ends first. Positions count the leading ":" as 1.
std::string_view LineField(std::string_view line, std::size_t position, std::size_t length);

// Value of the two-character field at 1-based `position`: the same as
// HexFieldValue(LineField(line, position, 2)), with the common case of two digits kept short
// because every data byte of an image goes through here.
std::uint8_t HexPairField(std::string_view line, std::size_t position);

}  // namespace vxf
