// The maker's logo (art/Logo.h), painted with Qt.
#pragma once

#include <QIcon>
#include <QRect>
#include <QRectF>
#include <QSize>

#include "art/Logo.h"

class QPainter;

namespace vxf::gui {

// The size the logo is designed for; it fills a picture frame of this size exactly.
inline constexpr QSize kLogoSize(art::kLogoWidth, art::kLogoHeight);

// Draws the logo at its design size with its top-left corner at `origin`.
void PaintLogo(QPainter& painter, QPoint origin);

// Draws the logo's emblem (the shapes of art/Emblem.h) filling the square `box`; the icons are
// drawn with it too.
void PaintEmblem(QPainter& painter, const QRectF& box);
// The emblem as the window's icon, drawn at the usual icon sizes with the icon files' margin.
QIcon EmblemIcon();

}  // namespace vxf::gui
