/*
 * Turns the toolkit-free shapes into QPainter calls. For each shape it sets a pen from the stroke
 * and a brush from the fill, takes the inks from the given Inks, and draws by kind in the
 * picture's own coordinates. The helpers map the model's ink, cap and join values onto Qt's and
 * build paths through point lists.
 */
#include "gui/ShapePainter.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace vxf::gui {

namespace {

// None, or any value outside the switch, gives a default, invalid QColor. PaintPicture never asks
// for None.
QColor InkColour(art::Ink ink, const art::Inks& inks) {
  switch (ink) {
    case art::Ink::Main: return ColourOf(inks.main);
    case art::Ink::Accent: return ColourOf(inks.accent);
    case art::Ink::Outline: return ColourOf(inks.outline);
    case art::Ink::Light: return ColourOf(inks.light);
    case art::Ink::None: break;
  }
  return {};
}

// Square, like any value outside the switch, falls through to Qt::SquareCap. JoinOf does the same
// with Bevel.
Qt::PenCapStyle CapOf(art::Cap cap) {
  switch (cap) {
    case art::Cap::Flat: return Qt::FlatCap;
    case art::Cap::Round: return Qt::RoundCap;
    case art::Cap::Square: break;
  }
  return Qt::SquareCap;
}

Qt::PenJoinStyle JoinOf(art::Join join) {
  switch (join) {
    case art::Join::Miter: return Qt::MiterJoin;
    case art::Join::Round: return Qt::RoundJoin;
    case art::Join::Bevel: break;
  }
  return Qt::BevelJoin;
}

// An empty point list gives an empty path, which draws nothing. When closed is set, the path gets
// an edge back to the first point.
QPainterPath PathThrough(const std::vector<art::Point>& points, bool closed) {
  QPainterPath path;
  if (points.empty()) return path;
  path.moveTo(points[0].x, points[0].y);
  for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i].x, points[i].y);
  if (closed) path.closeSubpath();
  return path;
}

}  // namespace

// The colour is fully opaque, built from red, green and blue alone.
QColor ColourOf(art::Colour colour) { return QColor(colour.red, colour.green, colour.blue); }

void PaintPicture(QPainter& painter, const art::Picture& picture, const art::Inks& inks) {
  for (const art::Shape& shape : picture) {
    const art::Stroke& stroke = shape.stroke;
    if (stroke.ink == art::Ink::None)
      painter.setPen(Qt::NoPen);
    else
      painter.setPen(
          QPen(InkColour(stroke.ink, inks), stroke.width, Qt::SolidLine, CapOf(stroke.cap), JoinOf(stroke.join)));
    // Lines and Arc are open outlines, so their fill is ignored even when one is set.
    const bool filled =
        shape.fill != art::Ink::None && shape.kind != art::ShapeKind::Lines && shape.kind != art::ShapeKind::Arc;
    painter.setBrush(filled ? QBrush(InkColour(shape.fill, inks)) : QBrush(Qt::NoBrush));
    const QRectF box(shape.left, shape.top, shape.width, shape.height);
    switch (shape.kind) {
      case art::ShapeKind::Lines:
        // Two points draw one segment directly. Any other count goes through a path, so a single
        // point only moves the pen.
        if (shape.points.size() == 2)
          painter.drawLine(QPointF(shape.points[0].x, shape.points[0].y),
                           QPointF(shape.points[1].x, shape.points[1].y));
        else
          painter.drawPath(PathThrough(shape.points, false));
        break;
      case art::ShapeKind::Polygon: painter.drawPath(PathThrough(shape.points, true)); break;
      case art::ShapeKind::Rect: painter.drawRect(box); break;
      case art::ShapeKind::RoundedRect: painter.drawRoundedRect(box, shape.radius, shape.radius); break;
      case art::ShapeKind::Ellipse: painter.drawEllipse(box); break;
      // For example, a start of 90 degrees becomes 1440. The casts drop any fraction of a
      // sixteenth.
      case art::ShapeKind::Arc:
        // Qt counts arcs in sixteenths of a degree.
        painter.drawArc(box, static_cast<int>(shape.startDegrees * 16), static_cast<int>(shape.spanDegrees * 16));
        break;
      // The text is centred in the box in the pen's colour. Its pixel size is truncated to a whole
      // number.
      case art::ShapeKind::Text: {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(static_cast<int>(shape.pixelSize));
        font.setBold(shape.bold);
        painter.setFont(font);
        painter.drawText(box, Qt::AlignCenter, QString::fromStdString(shape.text));
        break;
      }
    }
  }
}

}  // namespace vxf::gui
