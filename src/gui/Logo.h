// The maker's logo, drawn here: an emblem and the name "VELMORA" with its line beneath.
#pragma once

#include <QRect>
#include <QSize>

class QPainter;

namespace vxf::gui {

// The size the logo is designed for; it fills a picture frame of this size exactly.
inline constexpr QSize kLogoSize(361, 87);

// Draws the logo at its design size with its top-left corner at `origin`.
void PaintLogo(QPainter& painter, QPoint origin);

}  // namespace vxf::gui
