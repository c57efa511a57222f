// The window program's pieces that need <windows.h>, kept apart from main(), which also sees the
// serial component's names that <windows.h> would take as its macros.
#pragma once

#include "forms/Form.h"
#include "platform/win32/Win32Loop.h"
#include "win32/Win32Host.h"

namespace vxf::win32 {

// A program of the window subsystem has no console of its own: answers to --help and --version
// go to the console it was started from, when there is one.
void UseParentConsole();

// Shows the main form in its window with its timer bound, and serves the loop until the window
// is closed.
void RunMainWindow(TForm& form, TTimer& timer, Win32Host& host, Win32Loop& loop);

}  // namespace vxf::win32
