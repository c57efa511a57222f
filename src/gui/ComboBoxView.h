// A drop-down list, editable or fixed as its control says. What the operator types into an
// editable one goes to the control as typed text, what they pick from the list goes to it as
// the chosen item; changes made by the logic come back the other way without being echoed as
// operator input.
#pragma once

#include <QComboBox>

#include "forms/Controls.h"
#include "gui/ControlObserver.h"

namespace vxf::gui {

class ComboBoxView : public QComboBox {
  Q_OBJECT
 public:
  ComboBoxView(TComboBox& box, QWidget* parent);

 private:
  void Refresh();
  void OperatorTyped(const QString& text);
  void OperatorPicked(int index);
  TComboBox& box_;
  bool refreshing_ = false;
  ControlObserver observer_;
};

}  // namespace vxf::gui
