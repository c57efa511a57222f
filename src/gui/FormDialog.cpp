#include "gui/FormDialog.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "gui/ButtonView.h"
#include "gui/ControlAppearance.h"
#include "gui/FormView.h"
#include "gui/ListBoxView.h"

namespace vxf::gui {

namespace {
constexpr int kModalCancel = 2;
}

FormDialog::FormDialog(TForm& form, QWidget* parent) : QDialog(parent), form_(form) {
  setObjectName(ToQString(form.Name()));
  auto* view = new FormView(form, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view);
  setFixedSize(view->ControlsExtent());
  setWindowTitle(ToQString(form.Caption()));
  // A form that gave itself a place on the screen is shown there; one that did not is left to
  // the window system, which centres a dialog over its owner.
  if (form.Bounds().Left != 0 || form.Bounds().Top != 0) move(form.Bounds().Left, form.Bounds().Top);
  form_.SetObserver([this] { setWindowTitle(ToQString(form_.Caption())); });
  // Connected after each control's own routing, so the handler has run when this looks.
  for (ButtonView* button : view->findChildren<ButtonView*>())
    connect(button, &QPushButton::clicked, this, &FormDialog::CheckResult);
  for (ListBoxView* list : view->findChildren<ListBoxView*>())
    connect(list, &ListBoxView::operatorActed, this, &FormDialog::CheckResult);
  // The standard OK button is the dialog's default, as the toolkit's own OK buttons are: Enter
  // in the name box confirms the name. QDialog ignores a default button that is hidden.
  for (TControl* control : form.AllControls()) {
    if (control->Kind() != ControlKind::Button) continue;
    if (static_cast<TButton*>(control)->ButtonKind() != TButtonKind::bkOK) continue;
    if (auto* ok = view->findChild<QPushButton*>(ToQString(control->Name()))) ok->setDefault(true);
  }
}

FormDialog::~FormDialog() { form_.SetObserver({}); }

int FormDialog::Run() {
  form_.ModalResult = 0;
  exec();
  return form_.ModalResult;
}

void FormDialog::CheckResult() {
  if (form_.ModalResult != 0) done(form_.ModalResult);
}

void FormDialog::reject() {
  if (form_.ModalResult == 0) form_.ModalResult = kModalCancel;
  QDialog::reject();
}

}  // namespace vxf::gui
