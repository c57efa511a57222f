// A one-line edit box. Each key the operator types reaches the control as its new text; text the
// logic writes is shown without being taken for typing, and without moving the operator's cursor
// when it only repeats what the box already holds.
#pragma once

#include <QLineEdit>

#include "forms/Controls.h"
#include "gui/ControlObserver.h"

namespace vxf::gui {

class EditView : public QLineEdit {
  Q_OBJECT
 public:
  EditView(TEdit& edit, QWidget* parent);

 private:
  void Refresh();
  TEdit& edit_;
  ControlObserver observer_;
};

}  // namespace vxf::gui
