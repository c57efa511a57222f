#include "win32/Appearance.h"
#include "win32/Views.h"
#include "win32/WideText.h"

namespace vxf::win32 {

MemoView::MemoView(TMemo& memo, HWND parent) : ControlView(memo), memo_(memo) {
  const DWORD scroll = memo.ScrollBars() == TScrollStyle::ssVertical ? WS_VSCROLL : 0;
  CreateChild(L"EDIT", ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | scroll, WS_EX_CLIENTEDGE, parent);
  Refresh();
}

HBRUSH MemoView::Colors(HDC dc) {
  // A read-only edit asks for the colours of a static text; a memo stays white all the same.
  return ColorsOn(dc, clWhite);
}

void MemoView::Refresh() {
  if (shown_ != memo_.Lines()) {
    std::string text;
    for (std::size_t i = 0; i < memo_.Lines().size(); ++i) {
      if (i > 0) text += "\r\n";
      text += memo_.Lines()[i];
    }
    ::SetWindowTextW(Handle(), ToWide(text).c_str());
    shown_ = memo_.Lines();
    if (memo_.ScrollBars() == TScrollStyle::ssVertical) ::SendMessageW(Handle(), WM_VSCROLL, SB_BOTTOM, 0);
  }
  ApplyFont(Handle(), memo_.Font());
  ApplyPlacement(Handle(), memo_);
}

}  // namespace vxf::win32
