// A form shown modally: the bound controls in a fixed-size dialog, placed where the form's
// creation put it. The dialog ends as soon as an operator action (a button, a double click in a
// list) gives the form a modal result; closing it by its frame or Escape cancels, and Enter
// presses the form's OK button while that button is shown.
#pragma once

#include <QDialog>

#include "forms/Form.h"

namespace vxf::gui {

class FormDialog : public QDialog {
  Q_OBJECT
 public:
  explicit FormDialog(TForm& form, QWidget* parent = nullptr);
  ~FormDialog() override;

  // Shows the dialog until it has a result; returns the form's modal result.
  int Run();
  void reject() override;

 private:
  void CheckResult();
  TForm& form_;
};

}  // namespace vxf::gui
