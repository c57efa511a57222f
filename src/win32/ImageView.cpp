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

bool ImageView::Message(UINT message, WPARAM, LPARAM, LRESULT& result) {
  if (message != WM_PAINT) return false;
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(Handle(), &paint);
  // No other picture is known; the frame stays empty for one.
  if (image_.Picture() == "logo") {
    RECT client;
    ::GetClientRect(Handle(), &client);
    const SIZE logo = LogoSize();
    int left = 0, top = 0;
    if (image_.Center()) {
      left = (client.right - logo.cx) / 2;
      top = (client.bottom - logo.cy) / 2;
    }
    DrawLogo(dc, left, top);
  }
  ::EndPaint(Handle(), &paint);
  result = 0;
  return true;
}

}  // namespace vxf::win32
