#include "gui/Screenshot.h"

#include <QPixmap>
#include <QWidget>

namespace vxf::gui {

bool SaveScreenshot(QWidget& widget, const QString& path) {
  // A widget that was never shown has no laid-out children and no polish yet.
  widget.ensurePolished();
  const QPixmap picture = widget.grab();
  return !picture.isNull() && picture.save(path, "PNG");
}

}  // namespace vxf::gui
