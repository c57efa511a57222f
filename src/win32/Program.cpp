#include "win32/Program.h"

#include <windows.h>

#include <commctrl.h>
#include <timeapi.h>

#include <cstdio>

#include "forms/win32/WideText.h"
#include "win32/FormWindow.h"

namespace vxf::win32 {

void UseParentConsole() {
  HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (output != nullptr && output != INVALID_HANDLE_VALUE) return;
  if (::AttachConsole(ATTACH_PARENT_PROCESS)) {
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
    UseUtf8Console();
  }
}

void RunMainWindow(TForm& form, TTimer& timer, Win32Host& host, Win32Loop& loop) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);
  // The form's 50 ms tick comes from a window timer, which keeps to the system's timer
  // resolution: at the usual 15.6 ms it would tick every 62.5 ms, and every poll limit counted in
  // ticks would last a quarter longer. A 1 ms resolution while the window runs keeps the tick.
  ::timeBeginPeriod(1);
  FormWindow window(form);
  host.SetMainWindow(window.Handle());
  window.BindTimer(timer);
  window.Show();
  while (!window.Closed()) loop.WaitAndProcess(-1);
  host.SetMainWindow(nullptr);
  ::timeEndPeriod(1);
}

}  // namespace vxf::win32
