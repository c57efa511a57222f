/*
 * Draws a group box as a panel: an etched frame with the caption set into its top edge. Refresh
 * copies the caption to the window text, applies the model's placement and repaints with erasing.
 * Paint measures the caption in the box's font at the window's DPI, lowers the frame's top by half
 * the font's height, and clears a strip behind the caption so the frame's line stops short of the
 * text.
 */
#include "win32/Appearance.h"
#include "win32/Views.h"
#include "win32/WideText.h"

namespace vxf::win32 {

GroupBoxView::GroupBoxView(TGroupBox& box, HWND parent) : ControlView(box), box_(box) {
  CreatePanel(parent);
  Refresh();
}

void GroupBoxView::Refresh() {
  SetWindowTextIfChanged(Handle(), ToWide(box_.Caption()));
  ApplyPlacement(Handle(), box_);
  ::InvalidateRect(Handle(), nullptr, TRUE);
}

void GroupBoxView::Paint(HDC dc) {
  RECT client;
  ::GetClientRect(Handle(), &client);
  const std::wstring caption = ToWide(box_.Caption());
  const DpiScale scale = ScaleOf(Handle());
  HGDIOBJ oldFont = ::SelectObject(dc, FontOf(box_.Font(), scale.Dpi()));
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  RECT frame = client;
  // The frame's top line runs through the caption's middle, e.g. a font 16 high lowers it by 8;
  // without a caption the frame keeps the client's top.
  if (!caption.empty()) frame.top += metrics.tmHeight / 2;
  ::DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  if (!caption.empty()) {
    const int inset = scale.Length(8), room = scale.Length(2);
    RECT text{inset, 0, client.right - inset, metrics.tmHeight};
    ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text, DT_SINGLELINE | DT_CALCRECT);
    // Wider than the caption by `room` on each side, so the cleared face hides the frame's line a
    // little beyond the text.
    RECT behind{text.left - room, text.top, text.right + room, text.bottom};
    ::FillRect(dc, &behind, FaceBrush());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, box_.Enabled() ? ToColorRef(box_.Font().Color) : ::GetSysColor(COLOR_GRAYTEXT));
    ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text, DT_SINGLELINE);
  }
  ::SelectObject(dc, oldFont);
}

}  // namespace vxf::win32
