// A form: the root control of a window, its host, and the one place where handlers run, so that
// an operator error abandons the handler and is shown in a message box.
#pragma once

#include <functional>
#include <string_view>

#include "forms/Controls.h"
#include "forms/Host.h"

namespace vxf {

enum class TWindowState { wsNormal, wsMaximized };

class TForm : public TControl {
 public:
  TForm(std::string name, Host& host, int clientWidth, int clientHeight, std::string_view caption);

  Host& GetHost() { return host_; }
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState state);

  // Runs a handler or a step; an OperatorError abandons it and is shown in an error box.
  // Returns false when it was abandoned.
  bool Dispatch(const std::function<void()>& handler);

  // Every control of the form, parents before children.
  std::vector<TControl*> AllControls();
  TControl* FindControl(std::string_view name);

  // The window became the active one (the binding calls it).
  std::function<void()> OnActivate;
  void Activate();

  // Whether the window may close, asked before the window closes whichever way the close came
  // (a handler of the form, the window system's close button); OnCloseQuery decides, when set.
  // Once the answer is yes it stands: a close the form then asks of its host (which reaches the
  // window system's close again) is not asked a second time.
  std::function<bool()> OnCloseQuery;
  bool CloseQuery();

  int ModalResult = 0;

 private:
  Host& host_;
  bool closeAgreed_ = false;
  TWindowState windowState_ = TWindowState::wsNormal;
};

// Operator input handed to a control by a window binding (typing, picking, selecting) runs the way
// a click does: through the control's form's dispatcher, so that a failure in the change handler
// it sets off is reported in a message box and abandons only that handler.
void RunAsHandler(TControl& control, const std::function<void()>& input);

}  // namespace vxf
