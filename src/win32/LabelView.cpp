#include "win32/Appearance.h"
#include "win32/Views.h"
#include "win32/WideText.h"

namespace vxf::win32 {

namespace {

DWORD AlignmentStyle(const TLabel& label) {
  switch (label.Alignment()) {
    case TAlignment::taRightJustify: return SS_RIGHT;
    case TAlignment::taCenter: return SS_CENTER;
    case TAlignment::taLeftJustify: break;
  }
  return label.WordWrap() ? SS_LEFT : SS_LEFTNOWORDWRAP;
}

}  // namespace

LabelView::LabelView(TLabel& label, HWND parent) : ControlView(label), label_(label) {
  // Status lines carry file names and received text: an "&" in them is a character.
  CreateChild(L"STATIC", AlignmentStyle(label) | SS_NOPREFIX, 0, parent);
  Refresh();
}

void LabelView::Refresh() {
  SetWindowTextIfChanged(Handle(), ToWide(label_.Caption()));
  ApplyFont(Handle(), label_.Font());
  ApplyPlacement(Handle(), label_);
  // The colour is asked for at painting time, so a change of colour alone must repaint.
  ::InvalidateRect(Handle(), nullptr, TRUE);
}

}  // namespace vxf::win32
