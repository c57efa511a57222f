// The top-level window of a form: its client area holds the bound controls (scrolling when the
// window is smaller than they reach), its title follows the form's caption, it is maximised when
// the form says so, and each activation of the window is passed to the form. Closing it (the
// window system's close, or the program's) asks the form first; once the form agrees it ends the
// program, as closing the main window does.
#pragma once

#include <QMainWindow>

#include "forms/Form.h"
#include "gui/TimerBinding.h"

namespace vxf::gui {

class FormView;

class FormWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit FormWindow(TForm& form, QWidget* parent = nullptr);
  ~FormWindow() override;

  FormView& View() { return *view_; }
  // The form's timer runs while the window lives; the timer must outlive the window.
  void BindTimer(TTimer& timer);
  // How often the form has been told it became active.
  int Activations() const { return activations_; }

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Refresh();
  void ActivateForm();

  TForm& form_;
  FormView* view_;
  int activations_ = 0;
  bool fallbackScheduled_ = false;
};

}  // namespace vxf::gui
