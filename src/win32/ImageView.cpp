/*
 * Shows a picture control as a panel: Refresh places and repaints it, and Paint draws only the
 * logo, at the top-left or centred.
 */
#include "win32/Appearance.h"
#include "win32/Pictures.h"
#include "win32/Views.h"

namespace vxf::win32 {

ImageView::ImageView(TImage& image, HWND parent) : ControlView(image), image_(image) {
  CreatePanel(parent);
  Refresh();
}

void ImageView::Refresh() {
  ApplyPlacement(Handle(), image_);
  ::InvalidateRect(Handle(), nullptr, TRUE);
}

// No other picture is known; the frame stays empty for one.
void ImageView::Paint(HDC dc) {
  if (image_.Picture() != "logo") return;
  RECT client;
  ::GetClientRect(Handle(), &client);
  const int dpi = DpiOf(Handle());
  const SIZE logo = LogoSize(dpi);
  int left = 0, top = 0;
  if (image_.Center()) {
    // Half the spare room goes on each side; a logo larger than the panel gets a negative offset.
    left = (client.right - logo.cx) / 2;
    top = (client.bottom - logo.cy) / 2;
  }
  DrawLogo(dc, left, top, dpi);
}

}  // namespace vxf::win32
