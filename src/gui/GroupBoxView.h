// A group box: an etched frame with an optional caption set into its top line, as the form's
// layout was designed for (the style's own group box puts the caption above a lowered frame, which
// crowds the first row of controls); children are placed from the box's top-left corner.
#pragma once

#include <QGroupBox>

#include "forms/Controls.h"
#include "gui/ControlObserver.h"

namespace vxf::gui {

class GroupBoxView : public QGroupBox {
  Q_OBJECT

 public:
  GroupBoxView(TGroupBox& box, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Refresh();

  TGroupBox& box_;
  ControlObserver observer_;
};

}  // namespace vxf::gui
