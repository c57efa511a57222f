/*
 * Draws a gauge as a panel: a sunken frame, a white inside filled from the left in proportion to
 * the gauge's percentage, and that percentage centred as text. Refresh moves the panel to the
 * model's placement and invalidates it without erasing, since Paint covers the whole client area.
 * The text is drawn twice, each time clipped to one side of the fill's edge, so it stays readable
 * against both the white and the fill.
 */
#include <string>

#include "win32/Appearance.h"
#include "win32/Views.h"

namespace vxf::win32 {

namespace {
constexpr TColor kFill = 0x000080;
constexpr TColor kDisabledFill = 0xA0A0A0;
}  // namespace

GaugeView::GaugeView(TGauge& gauge, HWND parent) : ControlView(gauge), gauge_(gauge) {
  CreatePanel(parent);
  Refresh();
}

// The gauge's percentage with a percent sign, e.g. 37 gives "37%".
std::wstring GaugeView::Text() const { return std::to_wstring(gauge_.PercentDone()) + L"%"; }

void GaugeView::Refresh() {
  ApplyPlacement(Handle(), gauge_);
  ::InvalidateRect(Handle(), nullptr, FALSE);
}

bool GaugeView::Message(UINT message, WPARAM, LPARAM, LRESULT& result) {
  if (message != WM_ERASEBKGND) return false;
  result = TRUE;  // painted whole in Paint
  return true;
}

void GaugeView::Paint(HDC dc) {
  RECT frame;
  ::GetClientRect(Handle(), &frame);
  RECT inside = frame;
  // The border and fonts follow the window's DPI, so the inside is inset by 2 units at that scale
  // on each side.
  const DpiScale scale = ScaleOf(Handle());
  ::InflateRect(&inside, -scale.Length(2), -scale.Length(2));
  ::FillRect(dc, &frame, FaceBrush());
  ::FillRect(dc, &inside, BrushOf(clWhite));
  // Multiplied before dividing so the truncation loses under a pixel, e.g. an inside 200 wide at
  // 37 percent fills 200*37/100 = 74 pixels.
  const int filled = (inside.right - inside.left) * gauge_.PercentDone() / 100;
  RECT fill{inside.left, inside.top, inside.left + filled, inside.bottom};
  ::FillRect(dc, &fill, BrushOf(::IsWindowEnabled(Handle()) ? kFill : kDisabledFill));

  const std::wstring text = Text();
  // The font is chosen at the window's DPI; the previous font is selected back once both passes
  // are drawn.
  HGDIOBJ oldFont = ::SelectObject(dc, FontOf(gauge_.Font(), scale.Dpi()));
  ::SetBkMode(dc, TRANSPARENT);
  const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
  // The text twice: in the font's colour over the white part, in white over the fill.
  const int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, inside.left + filled, inside.top, inside.right, inside.bottom);
  ::SetTextColor(dc, ToColorRef(gauge_.Font().Color));
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &inside, format);
  ::RestoreDC(dc, saved);
  // At 0 percent the fill is empty, so the white-text pass is skipped.
  if (filled > 0) {
    const int again = ::SaveDC(dc);
    ::IntersectClipRect(dc, fill.left, fill.top, fill.right, fill.bottom);
    ::SetTextColor(dc, RGB(255, 255, 255));
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &inside, format);
    ::RestoreDC(dc, again);
  }
  ::SelectObject(dc, oldFont);
  ::DrawEdge(dc, &frame, BDR_SUNKENOUTER, BF_RECT);
}

}  // namespace vxf::win32
