// The top-level window of a form: its client area holds one view per control, placed exactly
// where the form's model puts them, scaled from the design's 96 dpi to the monitor's; its title follows the form's
// caption, it is maximised when the form says so, and each activation of the window is passed to the form. The main
// window's closing ends the program; a modal form's closing cancels it. The form must outlive the window.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "forms/Form.h"
#include "win32/ControlView.h"

namespace vxf::win32 {

class FormWindow : public ControlView {
 public:
  enum class Role { Main, Modal };
  FormWindow(TForm& form, Role role = Role::Main, HWND owner = nullptr);
  ~FormWindow() override;

  // The form's timer runs while the window lives; the timer must outlive the window.
  void BindTimer(TTimer& timer);
  void Show();
  // The window is gone (the operator or CloseMainWindow closed the main window).
  bool Closed() const { return closed_; }
  // How often the form has been told it became active.
  int Activations() const { return activations_; }
  // The view of a control of the form, by the control's name; null for none.
  ControlView* ViewOf(std::string_view controlName) const;
  // The area every control needs: the form's design client size, or further where controls reach;
  // at the design's DPI.
  SIZE ControlsExtent() const;
  // The DPI the window is drawn at: its monitor's when it opened, and the new monitor's after it
  // moved to another (WM_DPICHANGED).
  int Dpi() const;

  // The keyboard of a dialog for every form's window: Tab and Shift+Tab between the controls,
  // Alt and a caption's underlined letter, Space on a button, Enter for the default button and
  // Escape to cancel. True when it took the message; for the loop's window message filter.
  static bool NavigateByKeyboard(MSG& message);

  void Refresh() override;
  bool Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void CreateViews(TControl& control, HWND parent);
  void RefreshTimer();
  // The controls' area at the window's DPI.
  SIZE ScaledExtent() const;
  // Everything placed, sized and drawn again at a new DPI, and the window given `frame`.
  void Rescale(int dpi, const RECT& frame);
  void ActivateForm();
  // Scroll bars for the part of the controls the window's client area cannot show.
  void UpdateScrolling();
  void Scroll(int bar, int request);

  TForm& form_;
  Role role_;
  HWND area_ = nullptr;  // the controls' area, scrolled within the window
  POINT scroll_{0, 0};
  std::vector<std::unique_ptr<ControlView>> views_;
  TTimer* timer_ = nullptr;
  bool timerRunning_ = false;
  bool closed_ = false;
  int activations_ = 0;
};

}  // namespace vxf::win32
