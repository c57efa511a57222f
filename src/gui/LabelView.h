// A label of fixed size: its text drawn from the top with the control's alignment, wrapped at
// word boundaries when asked, and cut at the frame otherwise, never resized to its text.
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

  TLabel& label_;
  ControlObserver observer_;
};

}  // namespace vxf::gui
