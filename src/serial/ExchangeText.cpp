// The pure pieces of the exchange: cutting reply lines out of received text, byte values.
#include "forms/Errors.h"
#include "serial/Exchange.h"

#include <cstdio>
#include <utility>

#include "forms/ShownText.h"
#include "serial/CommDriver.h"

namespace vxf {

// Only the first occurrence of the key is tried. If no line end follows it within the window, the
// result is none, even when a later occurrence would be complete. Example: key at 10 and a line
// end 5 characters into the window give lineLength 16, so line is received[0,16) and rest is up to
// 125 characters from 16.
std::optional<LineCut> ExtractLine(std::string_view received, std::string_view key, char lineEnd) {
  if (key.empty()) return std::nullopt;
  std::size_t keyAt = received.find(key);
  if (keyAt == std::string_view::npos) return std::nullopt;
  // substr clips at the end of `received`, so a window shorter than 125 near the end is fine. A
  // line end that comes before the key is never found here.
  std::size_t endInWindow = received.substr(keyAt, kLineWindow).find(lineEnd);
  if (endInWindow == std::string_view::npos) return std::nullopt;
  std::size_t lineLength = keyAt + endInWindow + 1;
  return LineCut{std::string(received.substr(0, lineLength)), std::string(received.substr(lineLength, kLineWindow))};
}

std::string ShownReply(std::string_view line) { return ShownText(line, LineEnds::Kept); }

std::uint16_t CharCode(std::string_view s) { return s.empty() ? 0 : static_cast<std::uint8_t>(s.front()); }

}  // namespace vxf

namespace vxf {

// Names come in the table's order, not in bit order, and any bits outside the table are added once
// as hex. Example: 0x000A gives "framing error, overrun", 0x0208 gives "framing error, 0x0200",
// and 0 gives an empty text.
std::string LineErrorText(std::uint16_t errors) {
  static constexpr std::pair<std::uint16_t, std::string_view> kNames[] = {
      {CE_FRAME, "framing error"}, {CE_OVERRUN, "overrun"},           {CE_RXPARITY, "parity error"},
      {CE_BREAK, "break"},         {CE_RXOVER, "receive queue full"}, {CE_TXFULL, "transmit queue full"},
      {CE_IOE, "device gone"},
  };
  std::string text;
  std::uint16_t named = 0;
  for (const auto& [bit, name] : kNames) {
    // Collected for every entry, set or not, so after the loop `named` masks all bits the table
    // names.
    named |= bit;
    if ((errors & bit) == 0) continue;
    if (!text.empty()) text += ", ";
    text += name;
  }
  if ((errors & ~named) != 0) {
    char other[16];
    // At most ", 0x" plus four hex digits and the terminator, 11 of the 16 bytes.
    std::snprintf(other, sizeof other, "%s0x%04X", text.empty() ? "" : ", ", static_cast<unsigned>(errors & ~named));
    text += other;
  }
  return text;
}

}  // namespace vxf
