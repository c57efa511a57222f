// The program holds its texts, file names among them, in UTF-8; the system's wide calls take
// UTF-16. Conversion both ways, with bytes that are not UTF-8 turned into U+FFFD rather than
// dropped, so that a garbled received line still shows its length and a name never makes a call
// fail before the system has seen it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vxf::win32 {

std::wstring ToWide(std::string_view text);
std::string ToUtf8(std::wstring_view text);

// The program's arguments without its name, from the wide command line: every name the user
// typed, in whatever script, rather than the ANSI code page's approximation that main() gets.
std::vector<std::string> Utf8Arguments();

// The program writes UTF-8: the console it writes to shows it so until the program ends, when
// the console, which the shell that started the program shares, gets its code page back.
void UseUtf8Console();

}  // namespace vxf::win32
