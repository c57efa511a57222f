/*
 * Turns two fixed hexadecimal strings into byte vectors once each, on first call, and hands out
 * views that stay valid for the rest of the program.
 */
#include "sim/LoaderCode.h"

#include <string_view>
#include <vector>

namespace vxf::sim {

namespace {

constexpr std::string_view kLoader1Hex = "E6582200E6F1AB00E6F200F67EB79AB7FE70A402B2FE0821A0119DF8EA0000F6";

constexpr std::string_view kLoader2Hex =
    "E005E6890002E6861E04E60C0308E68A1F06E60DE108E68B1E06E60E0403E68C0806E60F0000E68D0000BB0AE6585500"
    "BB13BB309A88FC609AB6FE70FA0800006E88E6F400017EB7CB009AB7FE70F3F0B2FE7EB70070CB00E007E000BBF64900"
    "2D0749012D1549022D1049042D0ECB00BBECF030BBEAF130BBE8F120BBE6DC05B9010811A0133DFACB00BBDFF050CB00"
    "6F88CB00F6F70EFECC005B44CC00F3FC0CFEA1C0F7FCB0FE7EB6CB00";

// Gives the right value only for digits and upper-case letters, which is all these strings hold.
int Nibble(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

std::vector<std::uint8_t> Bytes(std::string_view hex) {
  std::vector<std::uint8_t> bytes;
  // Reads characters in pairs, high nibble first; an odd last character is left out.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(Nibble(hex[i]) << 4 | Nibble(hex[i + 1])));
  return bytes;
}

}  // namespace

std::span<const std::uint8_t> Loader1Code() {
  // A function-local static is built once, on first use.
  static const std::vector<std::uint8_t> code = Bytes(kLoader1Hex);
  return code;
}

std::span<const std::uint8_t> Loader2Code() {
  static const std::vector<std::uint8_t> code = Bytes(kLoader2Hex);
  return code;
}

}  // namespace vxf::sim
