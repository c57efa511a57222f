#include "gui/Logo.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <span>

#include "gui/Emblem.h"

namespace vxf::gui {

namespace {

const QColor kNavy(16, 42, 102);
const QColor kRed(200, 32, 44);

QColor ColourOf(EmblemColour colour) { return QColor(colour.red, colour.green, colour.blue); }

QPainterPath PathOf(std::span<const EmblemPoint> points, const QRectF& box) {
  QPainterPath path;
  path.moveTo(box.left() + points[0].x * box.width(), box.top() + points[0].y * box.height());
  for (const EmblemPoint& point : points.subspan(1))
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
  for (int size : {16, 32, 48, 64, 128}) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const double margin = kIconMargin * size;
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
  for (int size = largest; size > 8; --size) {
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

  const QRectF emblem(6, 7, 73, 73);
  PaintEmblem(painter, emblem);

  const double textLeft = emblem.right() + 14;
  const double textWidth = kLogoSize.width() - textLeft - 6;
  const QString name = QStringLiteral("VELMORA");
  const QFont nameFont = FittingFont(name, textWidth, 52, 2.0);
  const QFontMetricsF nameMetrics(nameFont);
  const double nameWidth = nameMetrics.horizontalAdvance(name);
  const double baseline = 54;
  painter.setFont(nameFont);
  painter.setPen(kNavy);
  painter.drawText(QPointF(textLeft + (textWidth - nameWidth) / 2, baseline), name);

  painter.setPen(Qt::NoPen);
  painter.setBrush(kRed);
  painter.drawRect(QRectF(textLeft, baseline + 6, textWidth, 3));

  QFont tagFont(QStringLiteral("Arial"));
  tagFont.setPixelSize(11);
  tagFont.setBold(true);
  tagFont.setLetterSpacing(QFont::AbsoluteSpacing, 4.2);
  const QString tag = QStringLiteral("COMMUNICATIONS");
  const double tagWidth = QFontMetricsF(tagFont).horizontalAdvance(tag);
  painter.setFont(tagFont);
  painter.setPen(QColor(70, 78, 96));
  painter.drawText(QPointF(textLeft + (textWidth - tagWidth) / 2, baseline + 23), tag);
  painter.restore();
}

}  // namespace vxf::gui
