/*
 * Reads fields of an Intel HEX line by their 1-based position, with a short path for two-character
 * fields.
 */
#include "image/HexText.h"

namespace vxf {

std::uint8_t HexPairField(std::string_view line, std::size_t position) {
  if (position >= 1 && position + 1 <= line.size()) {
    if (std::optional<std::uint8_t> pair = HexPairOf(line[position - 1], line[position])) return *pair;
  }
  // Reached when the line ends before the pair or the pair is not two digits, so the general field
  // reader handles the value.
  return static_cast<std::uint8_t>(HexFieldValue(LineField(line, position, 2)));
}

std::string_view LineField(std::string_view line, std::size_t position, std::size_t length) {
  // Position 0, or a position past the line's end, gives an empty field instead of letting substr
  // throw.
  if (position == 0 || position > line.size()) return {};
  return line.substr(position - 1, length);
}

}  // namespace vxf
