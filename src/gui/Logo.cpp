#include "gui/Logo.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace vxf::gui {

namespace {

const QColor kNavy(16, 42, 102);
const QColor kBlue(34, 98, 196);
const QColor kRed(200, 32, 44);

// A rounded shield with a white "V" rising into a flash: the unit taking new firmware.
void PaintEmblem(QPainter& painter, const QRectF& box) {
  QLinearGradient shade(box.topLeft(), box.bottomRight());
  shade.setColorAt(0, kBlue);
  shade.setColorAt(1, kNavy);
  painter.setPen(Qt::NoPen);
  painter.setBrush(shade);
  painter.drawRoundedRect(box, 14, 14);

  const double x = box.left(), y = box.top(), w = box.width(), h = box.height();
  QPainterPath vee;
  vee.moveTo(x + 0.16 * w, y + 0.22 * h);
  vee.lineTo(x + 0.32 * w, y + 0.22 * h);
  vee.lineTo(x + 0.50 * w, y + 0.64 * h);
  vee.lineTo(x + 0.68 * w, y + 0.22 * h);
  vee.lineTo(x + 0.84 * w, y + 0.22 * h);
  vee.lineTo(x + 0.58 * w, y + 0.80 * h);
  vee.lineTo(x + 0.42 * w, y + 0.80 * h);
  vee.closeSubpath();
  painter.setBrush(Qt::white);
  painter.drawPath(vee);

  // The flash: a small bolt striking the right arm of the V.
  QPainterPath bolt;
  bolt.moveTo(x + 0.80 * w, y + 0.06 * h);
  bolt.lineTo(x + 0.64 * w, y + 0.36 * h);
  bolt.lineTo(x + 0.74 * w, y + 0.36 * h);
  bolt.lineTo(x + 0.66 * w, y + 0.56 * h);
  bolt.lineTo(x + 0.90 * w, y + 0.26 * h);
  bolt.lineTo(x + 0.79 * w, y + 0.26 * h);
  bolt.closeSubpath();
  painter.setBrush(QColor(255, 196, 40));
  painter.setPen(QPen(kNavy, 1.2));
  painter.drawPath(bolt);
}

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
