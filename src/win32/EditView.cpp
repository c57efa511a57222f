/*
 * Binds a TEdit to a one-line system edit box, which is subclassed so that Enter and Escape act on
 * the form, and copies typed text into the control through RunAsHandler.
 */
#include "forms/Form.h"
#include "win32/Appearance.h"
#include "win32/Views.h"
#include "win32/WideText.h"

namespace vxf::win32 {

EditView::EditView(TEdit& edit, HWND parent) : ControlView(edit), edit_(edit) {
  Subclass(CreateChild(L"EDIT", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, parent));
  Refresh();
}

bool EditView::Filter(HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  result = 0;
  return (message == WM_KEYDOWN || message == WM_CHAR) && FilterDialogKeys(window, message, wParam);
}

void EditView::Command(int code) {
  // EN_CHANGE follows every change of the text, the logic's own writes too: those are skipped.
  if (code != EN_CHANGE || refreshing_) return;
  const std::string text = ToUtf8(WindowText(Handle()));
  RunAsHandler(edit_, [&] { edit_.SetText(text); });
}

HBRUSH EditView::Colors(HDC dc) { return ColorsOn(dc, clWhite); }

void EditView::Refresh() {
  // Raised while Refresh writes the text, so the EN_CHANGE caused by that write is not copied back
  // as typing.
  refreshing_ = true;
  SetWindowTextIfChanged(Handle(), ToWide(edit_.Text()));
  ApplyFont(Handle(), edit_.Font());
  ApplyPlacement(Handle(), edit_);
  refreshing_ = false;
}

}  // namespace vxf::win32
