/*
 * Runs a form's handlers so that an OperatorError ends only that handler and is shown by the host
 * as an error box; other exceptions pass through Dispatch untouched, and binding input reaches the
 * same dispatcher through RunAsHandler.
 */
#include "forms/Form.h"

#include "forms/Errors.h"

namespace vxf {

TForm::TForm(std::string name, Host& host, int clientWidth, int clientHeight, std::string_view caption)
    : TControl(ControlKind::Form, std::move(name), nullptr, TBounds{0, 0, clientWidth, clientHeight}), host_(host) {
  SetCaption(caption);
}

void TForm::SetWindowState(TWindowState state) {
  if (windowState_ == state) return;
  windowState_ = state;
  Changed();
}

bool TForm::Dispatch(const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const OperatorError& error) {
    host_.ShowMessage(error.what(), MessageKind::mtError);
    return false;
  }
}

void RunAsHandler(TControl& control, const std::function<void()>& input) {
  if (TForm* form = control.Form()) {
    form->Dispatch(input);
  } else {
    // A control with no form has no dispatcher, so an error here reaches the caller.
    input();
  }
}

std::vector<TControl*> TForm::AllControls() {
  std::vector<TControl*> all;
  // Children are pushed reversed so the first child is popped first: with children A and B, and A1
  // under A, the order is A, A1, B.
  std::vector<TControl*> pending(Children().rbegin(), Children().rend());
  while (!pending.empty()) {
    TControl* control = pending.back();
    pending.pop_back();
    all.push_back(control);
    pending.insert(pending.end(), control->Children().rbegin(), control->Children().rend());
  }
  return all;
}

TControl* TForm::FindControl(std::string_view name) {
  for (TControl* control : AllControls())
    if (control->Name() == name) return control;
  return nullptr;
}

bool TForm::CloseQuery() {
  // OnCloseQuery is asked only until it agrees; after that the stored yes is returned without
  // calling it.
  if (!closeAgreed_) closeAgreed_ = !OnCloseQuery || OnCloseQuery();
  return closeAgreed_;
}

void TForm::Activate() {
  if (OnActivate) Dispatch(OnActivate);
}

}  // namespace vxf
