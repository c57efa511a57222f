// Pure pieces of the command and response exchange, tested directly: cutting a reply line out
// of the received text, and reading hex digit pairs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vxf {

// How far after the start of the key a line end is looked for, and how much of what follows the
// line is kept.
inline constexpr std::size_t kLineWindow = 125;

struct LineCut {
  std::string line;  // everything up to and including the line end (text before the key too)
  std::string rest;  // at most kLineWindow characters that followed the line end
};

// The first line of `received` that holds `key` and ends in `lineEnd` within kLineWindow
// characters from the start of the key; none while it is incomplete. An empty key never matches.
std::optional<LineCut> ExtractLine(std::string_view received, std::string_view key, char lineEnd);

// A reply line (or any text the unit sent) as a caption, the history, a job's reason or the
// capture log shows it: its CRs and LFs stay as they arrived, every other control character and
// every character that turns the text's direction is written out (ShownText), so that a broken
// or hostile unit cannot drive the operator's terminal or window. The text itself, which the
// dialogue searches, is left as it is.
std::string ShownReply(std::string_view line);

// The byte value of a one-character text (0 for an empty one).
std::uint16_t CharCode(std::string_view s);

// The driver's error bits in words, for the capture log: "framing error, overrun".
std::string LineErrorText(std::uint16_t errors);

}  // namespace vxf
