// vxfflash on Windows: the upload utility's window. Builds the platform pieces, the main form,
// its file chooser and its window, and serves the message loop until the window closes.
#include <cstring>
#include <iostream>

#include "app/Uflash.h"
#include "app/WindowUsage.h"
#include "app/chooser/Chfile1.h"
#include "generated/Version.h"
#include "platform/Paths.h"
#include "platform/win32/Win32CommDriver.h"
#include "platform/win32/Win32Loop.h"
#include "win32/Program.h"
#include "win32/Win32Host.h"

using vxf::win32::UseParentConsole;

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      UseParentConsole();
      std::cout << vxf::kWindowUsage << std::flush;
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      UseParentConsole();
      std::cout << "vxfflash " VXF_VERSION "\n" << std::flush;
      return 0;
    }
  }
  if (argc > 1) {
    UseParentConsole();
    std::cerr << "vxfflash: unknown option '" << argv[1] << "' (see --help)\n";
    return 2;
  }
  vxf::Win32Loop loop;
  vxf::win32::Win32Host host(loop);
  vxf::Win32CommDriver driver(loop);
  // The chooser reads its remembered directory once, here, before the main window is shown.
  vxf::TForm2 chooser(host, vxf::ConfigDirectory() + "VXFflash.set", vxf::HomeDirectory(), vxf::DriveRoots());
  vxf::TForm1 form(host, driver, vxf::AppDirectory());
  form.AttachChooser(chooser);
  vxf::win32::RunMainWindow(form, form.Timer1, host, loop);
  return 0;
}
