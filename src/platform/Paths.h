// Where the program keeps its files: the per-user config and state directories and AppDir, the
// directory of the program's own files (port memory, capture log, the factory job's temporaries).
// Every directory returned ends with '/'.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vxf {

// ${XDG_CONFIG_HOME:-$HOME/.config}/vxfflash/: the port map and the chooser's directory memory.
// The user's home directory (from HOME, else the password database).
std::string HomeDirectory();
std::string ConfigDirectory();
// ${XDG_STATE_HOME:-$HOME/.local/state}/vxfflash/. Not created here.
std::string StateDirectory();
// The running program's directory when it is writable (a build tree, a portable copy), otherwise
// the state directory, which is then created. An installed program (see below) always uses the
// state directory: /usr/bin is writable for root, but no place for a capture log.
std::string AppDirectory();
// Whether programDirectory (ending with '/') is the bin/ of an installation: its prefix holds the
// utility's documentation, share/doc/vxfflash/.
bool IsInstalledProgramDirectory(const std::string& programDirectory);

// The roots the file chooser's drive box offers: "/" on POSIX systems; on Windows each drive's root
// (C:\ and so on), in the system's order.
std::vector<std::string> DriveRoots();

// The pieces above without the environment, so they can be tested directly.
// xdgValue is the XDG variable (null when unset); a value that is empty or not absolute is
// ignored, as the XDG rules ask, and home + "/" + fallbackUnderHome is used instead.
std::string PerUserDirectory(const char* xdgValue, std::string_view home, std::string_view fallbackUnderHome);
// programPath is the running program's full path.
std::string ChooseAppDirectory(std::string_view programPath, bool programDirectoryWritable,
                               std::string_view stateDirectory);

}  // namespace vxf
