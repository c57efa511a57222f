// Paints the toolkit-free pictures (art/Shapes.h) with a QPainter.
#pragma once

#include <QColor>

#include "art/Shapes.h"

class QPainter;

namespace vxf::gui {

QColor ColourOf(art::Colour colour);

// Draws `picture` in its own coordinates (the painter's transform places and scales it), its inks
// taken from `inks`.
void PaintPicture(QPainter& painter, const art::Picture& picture, const art::Inks& inks);

}  // namespace vxf::gui
