#include "win32/Appearance.h"
#include "win32/Views.h"
#include "win32/WideText.h"

namespace vxf::win32 {

namespace {

UINT TextFormat(const TLabel& label) {
  // Status lines carry file names and received text: an "&" in them is a character.
  UINT format = DT_TOP | DT_NOPREFIX | DT_EXPANDTABS;
  switch (label.Alignment()) {
    case TAlignment::taRightJustify: format |= DT_RIGHT; break;
    case TAlignment::taCenter: format |= DT_CENTER; break;
    case TAlignment::taLeftJustify: format |= DT_LEFT; break;
  }
  // The system's own static texts break every centred or right-aligned line that is too long;
  // a label breaks its lines only when it says so, so it is drawn here.
  return label.WordWrap() ? format | DT_WORDBREAK : format;
}

}  // namespace

LabelView::LabelView(TLabel& label, HWND parent) : ControlView(label), label_(label) {
  CreateChild(L"STATIC", SS_OWNERDRAW, 0, parent);
  Refresh();
}

void LabelView::Refresh() {
  // The window's text carries the caption for accessibility tools; the drawing reads the control.
  SetWindowTextIfChanged(Handle(), ToWide(label_.Caption()));
  ApplyPlacement(Handle(), label_);
  ::InvalidateRect(Handle(), nullptr, TRUE);
}

void LabelView::DrawItem(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT area = item.rcItem;
  ::FillRect(dc, &area, FaceBrush());
  const std::wstring text = ToWide(label_.Caption());
  HGDIOBJ oldFont = ::SelectObject(dc, FontOf(label_.Font(), DpiOf(Handle())));
  ::SetBkMode(dc, TRANSPARENT);
  DrawStateText(dc, text, area, TextFormat(label_), ::IsWindowEnabled(Handle()) != FALSE, label_.Font().Color);
  ::SelectObject(dc, oldFont);
}

}  // namespace vxf::win32
