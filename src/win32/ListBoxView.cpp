#include "win32/Appearance.h"
#include "win32/Views.h"
#include "win32/WideText.h"

namespace vxf::win32 {

ListBoxView::ListBoxView(TListBox& box, HWND parent) : ControlView(box), box_(box) {
  CreateChild(L"LISTBOX", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, parent);
  Refresh();
}

void ListBoxView::Command(int code) {
  if (refreshing_) return;
  if (code == LBN_SELCHANGE) {
    const int index = static_cast<int>(::SendMessageW(Handle(), LB_GETCURSEL, 0, 0));
    RunAsHandler(box_, [&] { box_.Select(index < 0 ? -1 : index); });
  } else if (code == LBN_DBLCLK) {
    // The handler may refill this very list (a directory list moving into the directory).
    box_.DoubleClick();
  }
}

HBRUSH ListBoxView::Colors(HDC dc) {
  ::SetTextColor(dc, ToColorRef(box_.Font().Color));
  ::SetBkColor(dc, ToColorRef(box_.Background()));
  return BrushOf(box_.Background());
}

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
