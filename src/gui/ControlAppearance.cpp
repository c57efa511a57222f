/*
 * Translates a control's properties into Qt terms and applies them to a widget, setting font,
 * palette and geometry only where they differ from what the widget already has.
 */
#include "gui/ControlAppearance.h"

#include <QWidget>

namespace vxf::gui {

QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::string ToStdString(const QString& text) { return text.toStdString(); }

// Only the low 24 bits are kept; the QRgb constructor of QColor ignores alpha, so the colour is
// opaque.
QColor ToQColor(TColor color) { return QColor(static_cast<QRgb>(color & 0xFFFFFFu)); }

QFont ToQFont(const TFont& font) {
  QFont result(ToQString(font.Name));
  // A height of zero or less falls back to 13 pixels.
  result.setPixelSize(font.Height > 0 ? font.Height : 13);
  result.setBold((font.Style & fsBold) != 0);
  result.setItalic((font.Style & fsItalic) != 0);
  result.setUnderline((font.Style & fsUnderline) != 0);
  return result;
}

void ApplyFont(QWidget& widget, const TFont& font, std::initializer_list<QPalette::ColorRole> colorRoles) {
  QFont qfont = ToQFont(font);
  if (widget.font() != qfont) widget.setFont(qfont);
  QPalette palette = widget.palette();
  const QColor color = ToQColor(font.Color);
  bool changed = false;
  for (QPalette::ColorRole role : colorRoles) {
    // Disabled text keeps the style's grey, as the toolkit draws disabled controls.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
      if (palette.color(group, role) != color) {
        palette.setColor(group, role, color);
        changed = true;
      }
    }
  }
  // The palette is set once, and only if some role in either group changed.
  if (changed) widget.setPalette(palette);
}

void ApplyPlacement(QWidget& widget, const TControl& control, int height) {
  const TBounds& bounds = control.Bounds();
  // The default height of -1 takes the control's own height.
  const QRect rect(bounds.Left, bounds.Top, bounds.Width, height < 0 ? bounds.Height : height);
  if (widget.geometry() != rect) widget.setGeometry(rect);
  widget.setEnabled(control.Enabled());
  // Hidden children stay hidden explicitly; shown ones appear with their parent.
  if (widget.isHidden() == control.Visible()) widget.setVisible(control.Visible());
}

}  // namespace vxf::gui
