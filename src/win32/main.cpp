// vxfflash on Windows: the upload utility's window. Builds the platform pieces, the main form,
// its file chooser and its window, and serves the message loop until the window closes.
#include <iostream>
#include <string>
#include <vector>

#include "app/Uflash.h"
#include "app/WindowUsage.h"
#include "app/chooser/Chfile1.h"
#include "forms/win32/WideText.h"
#include "generated/Version.h"
#include "platform/Paths.h"
#include "platform/win32/Win32CommDriver.h"
#include "platform/win32/Win32Loop.h"
#include "win32/Program.h"
#include "win32/Win32Host.h"

using vxf::win32::UseParentConsole;

int main() {
  // As typed, in any script: main()'s own arguments come in the ANSI code page.
  const std::vector<std::string> arguments = vxf::win32::Utf8Arguments();
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      UseParentConsole();
      std::cout << vxf::kWindowUsage << std::flush;
      return 0;
    }
    if (argument == "--version") {
      UseParentConsole();
      std::cout << "vxfflash " VXF_VERSION "\n" << std::flush;
      return 0;
    }
  }
  if (!arguments.empty()) {
    UseParentConsole();
    std::cerr << "vxfflash: unknown option '" << arguments.front() << "' (see --help)\n";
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
