// A push button: caption with its "&" access key, the drawn picture of its kind, and clicks
// handed to the control, which runs the handler through the form's dispatcher.
#pragma once

#include <QPushButton>

#include "forms/Controls.h"
#include "gui/ControlObserver.h"

namespace vxf::gui {

class ButtonView : public QPushButton {
  Q_OBJECT

 public:
  ButtonView(TButton& button, QWidget* parent);

 private:
  void Refresh();

  TButton& button_;
  ControlObserver observer_;
};

}  // namespace vxf::gui
