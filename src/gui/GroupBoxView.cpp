/*
 * Binds a group box widget to its control and paints it by hand. Refresh updates the title, font
 * and placement. The paint draws a two-tone etched rectangle whose top line drops to mid-caption
 * height, then blanks a strip behind the caption and writes the caption there.
 */
#include "gui/GroupBoxView.h"

#include <QPainter>
#include <QStyle>

#include "gui/ControlAppearance.h"

namespace vxf::gui {

GroupBoxView::GroupBoxView(TGroupBox& box, QWidget* parent)
    : QGroupBox(parent), box_(box), observer_(box, [this] { Refresh(); }) {
  setObjectName(ToQString(box.Name()));
  setFlat(false);
  Refresh();
}

void GroupBoxView::Refresh() {
  const QString caption = ToQString(box_.Caption());
  if (title() != caption) setTitle(caption);
  ApplyFont(*this, box_.Font(), {QPalette::WindowText});
  ApplyPlacement(*this, box_);
}

void GroupBoxView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QFontMetrics metrics(font());
  const QString caption = title();
  // With no caption the frame starts at the top edge; otherwise its top line runs through the
  // middle of the caption's line.
  const int lineTop = caption.isEmpty() ? 0 : metrics.height() / 2;
  const QRect frame = rect().adjusted(0, lineTop, -2, -2);
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawRect(frame);
  painter.setPen(palette().color(QPalette::Light));
  painter.drawRect(frame.translated(1, 1));
  if (caption.isEmpty()) return;
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic;
  QRect text = metrics.boundingRect(QRect(8, 0, width() - 16, metrics.height()), flags, caption);
  // Two pixels of padding on each side keep the frame line off the caption text.
  text.adjust(-2, 0, 2, 0);
  painter.fillRect(text, palette().color(QPalette::Window));
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  painter.drawText(text.adjusted(2, 0, -2, 0), flags, caption);
}

}  // namespace vxf::gui
