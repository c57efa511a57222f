/*
 * Escapes outside text as it walks it: ASCII controls and DEL, C1 controls as stray bytes or as
 * UTF-8 characters, and bidirectional controls become escapes; other well-formed UTF-8 passes
 * whole, and undecodable bytes from A0 up pass raw. The escapes are printable ASCII, so showing a
 * shown text again changes nothing.
 */
#include "forms/ShownText.h"

#include <cstdint>
#include <cstdio>
#include <optional>

namespace vxf {

namespace {

struct Character {
  char32_t code;
  std::size_t length;
};

// The UTF-8 character that begins at `at`, when a whole and well-formed one does (the shortest
// form, no surrogates).
std::optional<Character> Utf8At(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[at + i]); };
  std::uint8_t lead = byte(0);
  // Lead bytes C2-DF start two bytes, E0-EF three, F0-F4 four; C0, C1, stray continuation bytes
  // 80-BF and F5-FF start none.
  std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead <= 0xDF ? 2 : 0;
  if (lead >= 0xF5) length = 0;
  if (length == 0 || at + length > text.size()) return std::nullopt;
  // The lead keeps only its payload bits: 0x1F for length 2, 0x0F for 3, 0x07 for 4.
  char32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // Overlong forms fall below the smallest value of their length: E0 81 81 decodes to 0x41, below
  // 0x800, and is refused.
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  return Character{code, length};
}

bool TurnsDirection(char32_t code) {
  return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E) ||
         (code >= 0x2066 && code <= 0x2069);
}

void AppendEscape(std::string& shown, const char* format, unsigned value) {
  char escaped[8];
  std::snprintf(escaped, sizeof escaped, format, value);
  shown += escaped;
}

}  // namespace

std::string ShownText(std::string_view text, LineEnds lineEnds) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    auto byte = static_cast<std::uint8_t>(text[at]);
    if (byte < 0x80) {
      bool lineEnd = byte == '\r' || byte == '\n';
      if ((byte < 0x20 && !(lineEnd && lineEnds == LineEnds::Kept)) || byte == 0x7F)
        AppendEscape(shown, "\\x%02X", byte);
      else
        shown += static_cast<char>(byte);
      ++at;
      continue;
    }
    if (std::optional<Character> character = Utf8At(text, at)) {
      // C2 85 decodes to 0x85 and is written \x85, the same escape a lone 0x85 byte gets.
      if (character->code <= 0x9F)
        AppendEscape(shown, "\\x%02X", static_cast<unsigned>(character->code));
      else if (TurnsDirection(character->code))
        AppendEscape(shown, "\\u%04X", static_cast<unsigned>(character->code));
      else
        shown.append(text.substr(at, character->length));
      at += character->length;
      continue;
    }
    // A byte that begins no UTF-8 character: a text in another encoding, or a garbled one.
    if (byte <= 0x9F)
      AppendEscape(shown, "\\x%02X", byte);
    else
      shown += static_cast<char>(byte);
    ++at;
  }
  return shown;
}

}  // namespace vxf
