// Operator input handed to a control runs the way a click does: through the form's dispatcher,
// so that a failure in the change handler it sets off is reported in a message box and abandons
// only that handler.
#pragma once

#include <functional>

#include "forms/Controls.h"

namespace vxf::gui {

void RunAsHandler(TControl& control, const std::function<void()>& input);

}  // namespace vxf::gui
