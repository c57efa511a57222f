/*
 * Runs input through its form's Dispatch, or at once without a form.
 */
#include "gui/OperatorInput.h"

#include "forms/Form.h"

namespace vxf::gui {

void RunAsHandler(TControl& control, const std::function<void()>& input) {
  if (TForm* form = control.Form()) {
    form->Dispatch(input);
  } else {
    input();
  }
}

}  // namespace vxf::gui
