#include "win32/Program.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdio>

#include "win32/FormWindow.h"

namespace vxf::win32 {

void UseParentConsole() {
  HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (output != nullptr && output != INVALID_HANDLE_VALUE) return;
  if (::AttachConsole(ATTACH_PARENT_PROCESS)) {
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
  }
}

void RunMainWindow(TForm& form, TTimer& timer, Win32Host& host, Win32Loop& loop) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);
  FormWindow window(form);
  host.SetMainWindow(window.Handle());
  window.BindTimer(timer);
  window.Show();
  while (!window.Closed()) loop.WaitAndProcess(-1);
  host.SetMainWindow(nullptr);
}

}  // namespace vxf::win32
