// Text that came from outside the program (a unit's reply, a device's name) made safe to show on
// a terminal, in a window or in a log: control characters and the characters that turn the
// direction of the text around are written out as escapes, so that what the unit sent can be
// read but cannot clear a screen, set a window title, erase what was written before it or make a
// line read backwards. Printable ASCII and every other character pass through untouched, and a
// text that has been shown once comes out the same when shown again.
#pragma once

#include <string>
#include <string_view>

namespace vxf {

enum class LineEnds { Escaped, Kept };

// C0 controls (00-1F), DEL (7F) and C1 controls (80-9F) become \xNN: a C1 control as the byte
// where it stands alone and as its code point where it is a UTF-8 character (C2 80 to C2 9F).
// The bidirectional controls U+061C, U+200E, U+200F, U+202A-U+202E and U+2066-U+2069 become
// \uNNNN. With LineEnds::Kept, CR and LF stay as they are (for a text whose line ends are its
// own layout).
std::string ShownText(std::string_view text, LineEnds lineEnds = LineEnds::Escaped);

}  // namespace vxf
