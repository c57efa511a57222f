// The pure pieces of the exchange: cutting reply lines out of received text, byte values.
#include "forms/Errors.h"
#include "serial/Exchange.h"

namespace vxf {

std::optional<LineCut> ExtractLine(std::string_view received, std::string_view key, char lineEnd) {
  if (key.empty()) return std::nullopt;
  std::size_t keyAt = received.find(key);
  if (keyAt == std::string_view::npos) return std::nullopt;
  std::size_t endInWindow = received.substr(keyAt, kLineWindow).find(lineEnd);
  if (endInWindow == std::string_view::npos) return std::nullopt;
  std::size_t lineLength = keyAt + endInWindow + 1;
  return LineCut{std::string(received.substr(0, lineLength)),
                 std::string(received.substr(lineLength, kLineWindow))};
}

std::uint16_t CharCode(std::string_view s) { return s.empty() ? 0 : static_cast<std::uint8_t>(s.front()); }

namespace {
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

std::uint8_t HexPairValue(char high, char low) {
  int h = HexDigitValue(high), l = HexDigitValue(low);
  if (h < 0 || l < 0) throw ConvertError("'$" + std::string{high, low} + "' is not a valid integer value");
  return static_cast<std::uint8_t>(h * 16 + l);
}

}  // namespace vxf
