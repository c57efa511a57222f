// The help window: the program's own help pages, opened at a context number, with every other
// page one click away in the contents list beside it.
#pragma once

#include <windows.h>

#include <string>

namespace vxf::win32 {

class HelpWindow {
 public:
  explicit HelpWindow(HWND owner);
  ~HelpWindow();
  HelpWindow(const HelpWindow&) = delete;
  HelpWindow& operator=(const HelpWindow&) = delete;

  // Shows the page of `context` and brings the window to the front; a number with no page shows
  // the contents.
  void ShowContext(int context);
  // The context shown, 0 while the contents are shown.
  int CurrentContext() const { return context_; }
  HWND Handle() const { return window_; }
  // The contents list beside the page.
  HWND Contents() const { return contents_; }
  // The text of the page shown.
  std::wstring PageText() const;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Show(int context);
  // Centres the window over its owner, within the work area of the owner's screen.
  void CentreOnOwner();
  void Layout();

  HWND window_ = nullptr;
  HWND contents_ = nullptr;
  HWND page_ = nullptr;
  int contentsWidth_ = 0;  // the width that shows the widest entry of the contents whole
  int context_ = 0;
};

}  // namespace vxf::win32
