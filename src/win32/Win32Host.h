// What the forms need from their surroundings, given by Windows: the message loop (the platform's
// loop on handles, which also dispatches the window messages, so that the ports' notifications,
// posted messages and the windows are all served on this thread), message boxes and questions
// under the application's title, the help window, modal forms, closing the main window, and the clock and
// decimal separator of the user's regional settings.
#pragma once

#include <memory>

#include "forms/Host.h"
#include "platform/win32/Win32Loop.h"

// A window's handle, as <windows.h> declares it: this header is included beside the serial
// component's names, which <windows.h> would take as its macros.
struct HWND__;

namespace vxf::win32 {

using WindowHandle = HWND__*;

class FormWindow;
class HelpWindow;

class Win32Host : public Host {
 public:
  explicit Win32Host(Win32Loop& loop);
  ~Win32Host() override;

  // The window message boxes, help and modal forms belong to, and the one CloseMainWindow closes.
  void SetMainWindow(WindowHandle window) { mainWindow_ = window; }
  // The help window, null until help was first asked for.
  HelpWindow* Help() const { return help_.get(); }
  // The modal form's window while ShowModal runs, else null.
  FormWindow* ModalWindow() const { return modal_; }

  void ProcessMessages() override;
  void Post(std::function<void()> message) override;
  void ShowMessage(std::string_view text, MessageKind kind) override;
  bool AskYesNo(std::string_view question) override;
  void ShowHelp(int context) override;
  int ShowModal(TForm& form) override;
  void CloseMainWindow() override;
  TimeOfDay Now() override;
  std::string LongTimeText(const TimeOfDay& time) override;
  char DecimalSeparator() override;

 private:
  // A system message box of `style`, its answer; the job behind it goes on meanwhile.
  int ShowBox(std::string_view text, unsigned style);

  Win32Loop& loop_;
  WindowHandle mainWindow_ = nullptr;
  std::unique_ptr<HelpWindow> help_;
  FormWindow* modal_ = nullptr;
};

}  // namespace vxf::win32
