/*
 * Draws the gauge by hand. Each control change reapplies the font and placement and schedules a
 * repaint. The paint then draws a white ground, a fill proportional to the percentage, the
 * percentage text twice under two clips, and the sunken frame last.
 */
#include "gui/GaugeView.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include "gui/ControlAppearance.h"

namespace vxf::gui {

namespace {
const QColor kFill(0, 0, 128);
}

GaugeView::GaugeView(TGauge& gauge, QWidget* parent)
    : QWidget(parent), gauge_(gauge), observer_(gauge, [this] { Refresh(); }) {
  setObjectName(ToQString(gauge.Name()));
  Refresh();
}

QString GaugeView::Text() const { return QStringLiteral("%1%").arg(gauge_.PercentDone()); }

void GaugeView::Refresh() {
  setFont(ToQFont(gauge_.Font()));
  ApplyPlacement(*this, gauge_);
  update();
}

void GaugeView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect frame = rect();
  QStyleOptionFrame option;
  option.initFrom(this);
  option.rect = frame;
  option.lineWidth = 1;
  option.state |= QStyle::State_Sunken;
  const QRect inside = frame.adjusted(2, 2, -2, -2);
  painter.fillRect(inside, Qt::white);

  // Integer arithmetic truncates: an inside width of 96 at 42% fills 96*42/100 = 40 pixels.
  const int filled = inside.width() * gauge_.PercentDone() / 100;
  const QRect fillRect(inside.left(), inside.top(), filled, inside.height());
  painter.fillRect(fillRect, isEnabled() ? kFill : QColor(160, 160, 160));

  const QString text = Text();
  painter.setFont(font());
  painter.setClipRect(inside);
  painter.setPen(ToQColor(gauge_.Font().Color));
  painter.drawText(inside, Qt::AlignCenter, text);
  // The same text is drawn again in white, clipped to the fill, so the part over the bar reads
  // white while the rest keeps the font colour.
  painter.setClipRect(fillRect);
  painter.setPen(Qt::white);
  painter.drawText(inside, Qt::AlignCenter, text);
  painter.setClipping(false);
  style()->drawPrimitive(QStyle::PE_Frame, &option, &painter, this);
}

}  // namespace vxf::gui
