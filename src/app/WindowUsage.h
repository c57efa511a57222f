// What `vxfflash --help` prints: the same text from the window of every system.
#pragma once

namespace vxf {

inline constexpr const char* kWindowUsage = R"(Usage: vxfflash [--help | --version]
Opens the window of the firmware upload utility, which writes new firmware into the flash
memory of a Velmora unit through a serial port. Pick the COM port and the baud rate on the
opening panel, then run a Software Upload of a block file (.vxf), a binary image (.bin) or an
Intel HEX file (.h86, .mcs), or, only when Velmora asks for it, a Factory Bootstrap Upload.
The window's Help button explains each panel. vxfflash-cli runs the same jobs without a window.

Options:
  --help              this text
  --version           the program's name and version
)";

}  // namespace vxf
