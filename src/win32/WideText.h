// The forms hold UTF-8; the window system's wide calls take UTF-16. Conversion both ways, with
// bytes that are not UTF-8 shown as U+FFFD rather than dropped, so a garbled received line
// still shows its length.
#pragma once

#include <string>
#include <string_view>

namespace vxf::win32 {

std::wstring ToWide(std::string_view text);
std::string ToUtf8(std::wstring_view text);

}  // namespace vxf::win32
