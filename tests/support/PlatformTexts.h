// Operator texts that differ between POSIX systems and Windows: those that carry the system's own
// error, and the advice that names the system's things (how a port is found, where files are).
#pragma once

#include <string_view>

namespace vxf::testing {

// A file to be written where a directory stands: POSIX says EISDIR (21); Windows refuses it as
// access denied, which the file errors call "File access denied".
#ifdef _WIN32
inline constexpr const char* kDirectoryInTheWayMessage = "File access denied";
#else
inline constexpr const char* kDirectoryInTheWayMessage = "I/O error 21";
#endif

// Words that belong to the other system only, which no help page, usage text or advice on this
// one may hold: on Windows the port map, device paths, home-relative paths, the serial devices'
// group and the simulated unit's program (not shipped there); elsewhere Windows' own names.
#ifdef _WIN32
inline constexpr std::string_view kOtherSystemsWords[] = {"/dev/", "dialout", "~/",    "port map",
                                                          "XDG_",  "usermod", "$USER", "vxfflash-unit"};
#else
inline constexpr std::string_view kOtherSystemsWords[] = {"Device Manager", "COM & LPT", "COM &amp; LPT", "%APPDATA%",
                                                          "%LOCALAPPDATA%"};
#endif

}  // namespace vxf::testing
