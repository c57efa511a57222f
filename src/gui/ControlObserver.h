// Ties a widget's refresh to its control: the control's one observer runs the refresh after each
// change, and is taken away again when the widget goes, so a control never calls a dead widget.
// The control must outlive the widget bound to it.
#pragma once

#include <functional>

#include "forms/Controls.h"

namespace vxf::gui {

class ControlObserver {
 public:
  ControlObserver(TControl& control, std::function<void()> refresh);
  ~ControlObserver();
  ControlObserver(const ControlObserver&) = delete;
  ControlObserver& operator=(const ControlObserver&) = delete;

 private:
  TControl& control_;
};

}  // namespace vxf::gui
