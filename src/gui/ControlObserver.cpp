/*
 * Installs the widget's refresh as the control's observer on construction and clears it on
 * destruction.
 */
#include "gui/ControlObserver.h"

namespace vxf::gui {

ControlObserver::ControlObserver(TControl& control, std::function<void()> refresh) : control_(control) {
  control_.SetObserver(std::move(refresh));
}

ControlObserver::~ControlObserver() { control_.SetObserver({}); }

}  // namespace vxf::gui
