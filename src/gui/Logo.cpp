/*
 * Draws the program's emblem and logo from the shared art description. The emblem is a shaded
 * rounded square with two filled outlines whose points are fractions of the box, so the same
 * emblem serves any size. The icon paints it at several pixel sizes, and the logo paints it beside
 * a name, a rule and a tag line, each centred across the text column.
 */
#include "gui/Logo.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <span>

#include "art/Emblem.h"
#include "art/Logo.h"
#include "gui/ShapePainter.h"

namespace vxf::gui {

namespace {

using art::kEmblemBlue;
using art::kEmblemBolt;
using art::kEmblemBoltFill;
using art::kEmblemBoltOutline;
using art::kEmblemCornerRadius;
using art::kEmblemNavy;
using art::kEmblemVee;

// Each point is a fraction of the box: x 0.5 in a box at left 10 with width 40 maps to 10 + 0.5*40
// = 30. The path is closed back to the first point, and the points must not be empty.
QPainterPath PathOf(std::span<const art::Point> points, const QRectF& box) {
  QPainterPath path;
  path.moveTo(box.left() + points[0].x * box.width(), box.top() + points[0].y * box.height());
  for (const art::Point& point : points.subspan(1))
    path.lineTo(box.left() + point.x * box.width(), box.top() + point.y * box.height());
  path.closeSubpath();
  return path;
}

}  // namespace

void PaintEmblem(QPainter& painter, const QRectF& box) {
  QLinearGradient shade(box.topLeft(), box.bottomRight());
  shade.setColorAt(0, ColourOf(kEmblemBlue));
  shade.setColorAt(1, ColourOf(kEmblemNavy));
  painter.setPen(Qt::NoPen);
  painter.setBrush(shade);
  // The corner radius and outline width scale with the box width, so the emblem keeps its shape at
  // every size.
  const double radius = kEmblemCornerRadius * box.width();
  painter.drawRoundedRect(box, radius, radius);

  painter.setBrush(Qt::white);
  painter.drawPath(PathOf(kEmblemVee, box));

  painter.setBrush(ColourOf(kEmblemBoltFill));
  painter.setPen(QPen(ColourOf(kEmblemNavy), kEmblemBoltOutline * box.width()));
  painter.drawPath(PathOf(kEmblemBolt, box));
}

QIcon EmblemIcon() {
  QIcon icon;
  // Each size becomes one pixmap of the icon, from which the toolkit picks the nearest size.
  for (int size : {16, 32, 48, 64, 128}) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The margin is a fraction of the size, so the emblem square is inset equally on each side.
    const double margin = art::kIconMargin * size;
    PaintEmblem(painter, QRectF(margin, margin, size - 2 * margin, size - 2 * margin));
    painter.end();
    icon.addPixmap(picture);
  }
  return icon;
}

namespace {

// The largest bold size at which `text` fits `width`.
QFont FittingFont(const QString& text, double width, int largest, double spacing) {
  QFont font(QStringLiteral("Arial"));
  font.setBold(true);
  font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  // Sizes are tried from the largest down. If none fits, the loop leaves the smallest allowed size
  // set, so the name may overflow the width.
  for (int size = largest; size >= art::kLogoNameSmallestPixelSize; --size) {
    font.setPixelSize(size);
    if (QFontMetricsF(font).horizontalAdvance(text) <= width) break;
  }
  return font;
}

}  // namespace

void PaintLogo(QPainter& painter, QPoint origin) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.translate(origin);

  PaintEmblem(painter, QRectF(art::kLogoEmblemLeft, art::kLogoEmblemTop, art::kLogoEmblemSide, art::kLogoEmblemSide));

  const double textLeft = art::kLogoTextLeft, textWidth = art::kLogoTextWidth;
  const QString name = QString::fromLatin1(art::kLogoName);
  const QFont nameFont = FittingFont(name, textWidth, art::kLogoNameLargestPixelSize, art::kLogoNameLetterSpacing);
  const double nameWidth = QFontMetricsF(nameFont).horizontalAdvance(name);
  painter.setFont(nameFont);
  painter.setPen(ColourOf(art::kLogoNameColour));
  // The measured width centres the name in the text column; for example, a 200-wide column and a
  // 150-wide name start 25 past the column's left.
  painter.drawText(QPointF(textLeft + (textWidth - nameWidth) / 2, art::kLogoNameBaseline), name);

  painter.setPen(Qt::NoPen);
  painter.setBrush(ColourOf(art::kLogoRuleColour));
  painter.drawRect(QRectF(textLeft, art::kLogoRuleTop, textWidth, art::kLogoRuleHeight));

  QFont tagFont(QStringLiteral("Arial"));
  tagFont.setPixelSize(art::kLogoTagPixelSize);
  tagFont.setBold(true);
  tagFont.setLetterSpacing(QFont::AbsoluteSpacing, art::kLogoTagLetterSpacing);
  const QString tag = QString::fromLatin1(art::kLogoTag);
  const double tagWidth = QFontMetricsF(tagFont).horizontalAdvance(tag);
  painter.setFont(tagFont);
  painter.setPen(ColourOf(art::kLogoTagColour));
  painter.drawText(QPointF(textLeft + (textWidth - tagWidth) / 2, art::kLogoTagBaseline), tag);
  // Restoring undoes the translation, pens, brushes and hints set here, since save was called on
  // entry.
  painter.restore();
}

}  // namespace vxf::gui
