// What every bound widget takes from its control the same way: text, font and colour, place
// and size, visibility and enabled state.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <initializer_list>
#include <string>
#include <string_view>

#include "forms/Controls.h"

class QWidget;

namespace vxf::gui {

QString ToQString(std::string_view text);
std::string ToStdString(const QString& text);
QColor ToQColor(TColor color);
// The family is asked for by name; fontconfig supplies a metric twin where it is missing.
QFont ToQFont(const TFont& font);

// Font, and its colour on the given palette roles.
void ApplyFont(QWidget& widget, const TFont& font, std::initializer_list<QPalette::ColorRole> colorRoles);
// Bounds within the parent's client area (made `height` tall when that is given), visibility and
// enabled state.
void ApplyPlacement(QWidget& widget, const TControl& control, int height = -1);

}  // namespace vxf::gui
