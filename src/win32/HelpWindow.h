// The help window: the program's own help pages, opened at a context number, with every other
// page one click away in the contents list beside it, and the links of a page (the contents page
// links every page) followed with a click.
#pragma once

#include <windows.h>

#include <richedit.h>

#include <string>
#include <vector>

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
  // The page shown: the rich edit box, or a plain edit box where there is none.
  HWND Page() const { return page_; }
  // The links of the page shown, where they lie in its text.
  struct LinkPlace {
    CHARRANGE Range;
    int Context;
  };
  const std::vector<LinkPlace>& Links() const { return links_; }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Show(int context);
  // Centres the window over its owner, within the work area of the owner's screen.
  void CentreOnOwner();
  void Layout();
  // Finds each link of the page shown in its text and makes it a link of the rich edit box.
  void MarkLinks(const std::string& html);

  HWND window_ = nullptr;
  HWND contents_ = nullptr;
  HWND page_ = nullptr;
  int contentsWidth_ = 0;  // the width that shows the widest entry of the contents whole
  int context_ = 0;
  std::vector<LinkPlace> links_;
};

}  // namespace vxf::win32
