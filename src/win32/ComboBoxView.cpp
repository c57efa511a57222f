#include "forms/Form.h"
#include "win32/Appearance.h"
#include "win32/Views.h"
#include "win32/WideText.h"

namespace vxf::win32 {

ComboBoxView::ComboBoxView(TComboBox& box, HWND parent) : ControlView(box), box_(box) {
  const DWORD kind = box.Editable() ? CBS_DROPDOWN | CBS_AUTOHSCROLL : CBS_DROPDOWNLIST;
  HWND window = CreateChild(L"COMBOBOX", kind | WS_VSCROLL | WS_TABSTOP, 0, parent);
  // The keys typed into an editable box go to the edit box inside it.
  COMBOBOXINFO parts{};
  parts.cbSize = sizeof parts;
  if (box.Editable() && ::GetComboBoxInfo(window, &parts) && parts.hwndItem) Subclass(parts.hwndItem);
  Refresh();
}

bool ComboBoxView::Filter(HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  result = 0;
  // With the list dropped down, Enter and Escape close the list as usual.
  if (::SendMessageW(Handle(), CB_GETDROPPEDSTATE, 0, 0)) return false;
  return (message == WM_KEYDOWN || message == WM_CHAR) && FilterDialogKeys(window, message, wParam);
}

void ComboBoxView::Command(int code) {
  if (refreshing_) return;
  // CBN_EDITCHANGE comes from keys only (never from a text set here), so it is the operator typing.
  if (code == CBN_EDITCHANGE) {
    const std::string text = ToUtf8(WindowText(Handle()));
    RunAsHandler(box_, [&] { box_.SetText(text); });
  } else if (code == CBN_SELCHANGE) {
    const int index = static_cast<int>(::SendMessageW(Handle(), CB_GETCURSEL, 0, 0));
    if (index >= 0) RunAsHandler(box_, [&] { box_.Pick(index); });
  }
}

HBRUSH ComboBoxView::Colors(HDC dc) { return ColorsOn(dc, clWhite); }

void ComboBoxView::Refresh() {
  refreshing_ = true;
  HWND window = Handle();
  if (shown_ != box_.Items()) {
    ::SendMessageW(window, CB_RESETCONTENT, 0, 0);
    for (const std::string& item : box_.Items())
      ::SendMessageW(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(item).c_str()));
    shown_ = box_.Items();
  }
  if (::SendMessageW(window, CB_GETCURSEL, 0, 0) != box_.ItemIndex())
    ::SendMessageW(window, CB_SETCURSEL, static_cast<WPARAM>(box_.ItemIndex()), 0);
  // Only a text that differs is written back, so the operator's caret stays where it is.
  if (box_.Editable()) SetWindowTextIfChanged(window, ToWide(box_.Text()));
  ApplyFont(window, box_.Font());
  // The selection field has the control's height; the window reaches down over the open list.
  const DpiScale scale = ScaleOf(window);
  const int fieldHeight = scale.Length(box_.Bounds().Height) - scale.Length(6);
  if (fieldHeight > 0 && ::SendMessageW(window, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0) != fieldHeight)
    ::SendMessageW(window, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), fieldHeight);
  const int itemHeight = static_cast<int>(::SendMessageW(window, CB_GETITEMHEIGHT, 0, 0));
  const int visibleItems = box_.DropDownCount() > 0 ? box_.DropDownCount() : 8;
  ApplyPlacement(window, box_, itemHeight * visibleItems + 2);
  refreshing_ = false;
}

}  // namespace vxf::win32
