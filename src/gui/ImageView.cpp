/*
 * Paints an image control. Refresh only re-places the widget and repaints it. The paint draws the
 * logo from the top-left corner, or centred, clipped to the widget.
 */
#include "gui/ImageView.h"

#include <QPainter>

#include "gui/ControlAppearance.h"
#include "gui/Logo.h"

namespace vxf::gui {

ImageView::ImageView(TImage& image, QWidget* parent)
    : QWidget(parent), image_(image), observer_(image, [this] { Refresh(); }) {
  setObjectName(ToQString(image.Name()));
  Refresh();
}

void ImageView::Refresh() {
  ApplyPlacement(*this, image_);
  update();
}

void ImageView::paintEvent(QPaintEvent*) {
  if (image_.Picture() != "logo") return;  // no other picture is known; the frame stays empty
  QPainter painter(this);
  painter.setClipRect(rect());
  QPoint origin(0, 0);
  // A widget smaller than the logo gives a negative offset, which crops the logo on both sides.
  if (image_.Center()) origin = QPoint((width() - kLogoSize.width()) / 2, (height() - kLogoSize.height()) / 2);
  PaintLogo(painter, origin);
}

}  // namespace vxf::gui
