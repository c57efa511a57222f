// Pictures of widgets for tests and for looking at the window without a display: what the
// widget shows, rendered by Qt itself, saved as PNG.
#pragma once

#include <QString>

class QWidget;

namespace vxf::gui {

// Renders `widget` with its children and writes it to `path` as PNG. False when it cannot be
// written.
bool SaveScreenshot(QWidget& widget, const QString& path);

}  // namespace vxf::gui
