// Operator texts that carry the system's own error: the same fault reads differently on POSIX
// systems and on Windows.
#pragma once

namespace vxf::testing {

// A file to be written where a directory stands: POSIX says EISDIR (21); Windows refuses it as
// access denied, which the file errors call "File access denied".
#ifdef _WIN32
inline constexpr const char* kDirectoryInTheWayMessage = "File access denied";
#else
inline constexpr const char* kDirectoryInTheWayMessage = "I/O error 21";
#endif

}  // namespace vxf::testing
