// What vxfflash-cli needs from the Windows console and the system, kept in a unit of its own:
// <windows.h> defines macros that clash with the communications driver's names.
#pragma once

#include <csignal>

namespace vxf::cli {

struct ConsoleFacts {
  bool outputIsTerminal = false;
  bool inputIsTerminal = false;
  int width = 80;
};

// Also lets a console output take the terminal sequences the progress bars redraw their line
// with, and show UTF-8.
ConsoleFacts SetUpConsole();

// Ctrl-C, Ctrl-Break or the console closing set the flag.
void CatchInterrupts(volatile std::sig_atomic_t& interrupted);

}  // namespace vxf::cli
