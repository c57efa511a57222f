#include "art/Glyphs.h"
#include "win32/Appearance.h"
#include "win32/Pictures.h"
#include "win32/Views.h"
#include "win32/WideText.h"

namespace vxf::win32 {

namespace {
constexpr int kPictureGap = 4;  // between the picture and the caption
}

ButtonView::ButtonView(TButton& button, HWND parent) : ControlView(button), button_(button) {
  CreateChild(L"BUTTON", BS_OWNERDRAW | WS_TABSTOP, 0, parent);
  Refresh();
}

std::wstring ButtonView::ShownCaption() const {
  if (!button_.Caption().empty()) return ToWide(button_.Caption());
  return ToWide(art::StandardCaption(button_.ButtonKind()));
}

void ButtonView::Refresh() {
  // The window's text carries the caption for accessibility tools and the "&" access key.
  SetWindowTextIfChanged(Handle(), ShownCaption());
  ApplyFont(Handle(), button_.Font());
  ApplyPlacement(Handle(), button_);
  ::InvalidateRect(Handle(), nullptr, FALSE);
}

void ButtonView::Command(int code) {
  // A button drawn here reports the second click of a quick pair as a double click; it is a click
  // all the same, as a plain button's second click is.
  if (code == BN_CLICKED || code == BN_DOUBLECLICKED) button_.Click();
}

void ButtonView::DrawItem(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT face = item.rcItem;
  const bool pushed = (item.itemState & ODS_SELECTED) != 0;
  const bool enabled = (item.itemState & ODS_DISABLED) == 0;
  ::DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));

  const std::wstring caption = ShownCaption();
  const DpiScale scale = ScaleOf(Handle());
  HGDIOBJ oldFont = ::SelectObject(dc, FontOf(button_.Font(), scale.Dpi()));
  RECT measured{0, 0, 0, 0};
  ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &measured, DT_SINGLELINE | DT_CALCRECT);
  const bool picture = HasButtonPicture(button_.ButtonKind(), button_.Glyph());
  const int textWidth = measured.right - measured.left;
  const int pictureSize = scale.Length(art::kGlyphSize), gap = scale.Length(kPictureGap);
  const int contentWidth = textWidth + (picture ? pictureSize + gap : 0);
  const int shift = pushed ? scale.Length(1) : 0;
  int left = (face.left + face.right - contentWidth) / 2 + shift;
  const int middle = (face.top + face.bottom) / 2 + shift;
  if (picture) {
    DrawButtonPicture(dc, left, middle - pictureSize / 2, button_.ButtonKind(), button_.Glyph(), enabled, pictureSize);
    left += pictureSize + gap;
  }
  RECT text{left, face.top + shift, left + textWidth, face.bottom + shift};
  ::SetBkMode(dc, TRANSPARENT);
  DrawStateText(dc, caption, text, DT_SINGLELINE | DT_VCENTER, enabled, button_.Font().Color);
  ::SelectObject(dc, oldFont);
  if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
    RECT focus = item.rcItem;
    ::InflateRect(&focus, -scale.Length(4), -scale.Length(4));
    ::DrawFocusRect(dc, &focus);
  }
}

}  // namespace vxf::win32
