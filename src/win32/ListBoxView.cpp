#include <windows.h>

#include <commctrl.h>

#include "forms/Form.h"
#include "win32/Appearance.h"
#include "win32/Views.h"
#include "win32/WideText.h"

namespace vxf::win32 {

ListBoxView::ListBoxView(TListBox& box, HWND parent) : ControlView(box), box_(box) {
  Subclass(
      CreateChild(L"LISTBOX", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, parent));
  Refresh();
}

bool ListBoxView::Filter(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_LBUTTONDOWN) {
    clicking_ = true;
    reportedInClick_ = -1;
    result = ::DefSubclassProc(window, message, wParam, lParam);
    return true;
  }
  if (message != WM_LBUTTONUP) return false;
  result = ::DefSubclassProc(window, message, wParam, lParam);
  // A click on the line already selected changes no selection, and the system may not say so; yet
  // it is a click all the same: it brings that line's name back into a linked box the operator
  // has typed over.
  const LRESULT hit = ::SendMessageW(window, LB_ITEMFROMPOINT, 0, lParam);
  const LRESULT selected = ::SendMessageW(window, LB_GETCURSEL, 0, 0);
  if (clicking_ && reportedInClick_ < 0 && HIWORD(hit) == 0 && selected >= 0 && LOWORD(hit) == selected)
    RunAsHandler(box_, [&] { box_.Select(static_cast<int>(selected)); });
  clicking_ = false;
  return true;
}

void ListBoxView::Command(int code) {
  if (refreshing_) return;
  if (code == LBN_SELCHANGE) {
    const int index = static_cast<int>(::SendMessageW(Handle(), LB_GETCURSEL, 0, 0));
    // One click is one selection, however often the system reports it.
    if (clicking_ && index == reportedInClick_) return;
    if (clicking_) reportedInClick_ = index;
    RunAsHandler(box_, [&] { box_.Select(index < 0 ? -1 : index); });
  } else if (code == LBN_DBLCLK) {
    // The handler may refill this very list (a directory list moving into the directory).
    box_.DoubleClick();
  }
}

HBRUSH ListBoxView::Colors(HDC dc) { return ColorsOn(dc, box_.Background()); }

void ListBoxView::Refresh() {
  refreshing_ = true;
  HWND window = Handle();
  bool moved = false;
  if (shown_ != box_.Items()) {
    ::SendMessageW(window, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(window, LB_RESETCONTENT, 0, 0);
    for (const std::string& line : box_.Items())
      ::SendMessageW(window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(line).c_str()));
    ::SendMessageW(window, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(window, nullptr, TRUE);
    shown_ = box_.Items();
    moved = true;
  }
  if (::SendMessageW(window, LB_GETCURSEL, 0, 0) != box_.ItemIndex()) {
    ::SendMessageW(window, LB_SETCURSEL, static_cast<WPARAM>(box_.ItemIndex()), 0);
    moved = true;
  }
  // Only a change of lines or selection brings the selected line into view.
  if (moved && box_.ItemIndex() >= 0) ::SendMessageW(window, LB_SETCARETINDEX, box_.ItemIndex(), FALSE);
  ApplyFont(window, box_.Font());
  ApplyPlacement(window, box_);
  refreshing_ = false;
}

}  // namespace vxf::win32
