// A label of the form's size: its text drawn from the top with the control's alignment, wrapped
// at word boundaries when asked, and cut at the frame otherwise. Only a line of text the frame
// would cut across makes it taller, so that the line shows whole (see FittedHeight).
#pragma once

#include <QLabel>

#include "forms/Controls.h"
#include "gui/ControlObserver.h"

namespace vxf::gui {

class LabelView : public QLabel {
  Q_OBJECT

 public:
  LabelView(TLabel& label, QWidget* parent);

 private:
  void Refresh();
  int FittedHeight() const;

  TLabel& label_;
  ControlObserver observer_;
};

}  // namespace vxf::gui
