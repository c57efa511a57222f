#include "gui/EditView.h"

#include "forms/Form.h"
#include "gui/ControlAppearance.h"

namespace vxf::gui {

EditView::EditView(TEdit& edit, QWidget* parent)
    : QLineEdit(parent), edit_(edit), observer_(edit, [this] { Refresh(); }) {
  setObjectName(ToQString(edit.Name()));
  // textEdited, unlike textChanged, is never raised by setText: the logic's own writes cannot
  // come back to the control as if the operator had typed them.
  connect(this, &QLineEdit::textEdited, this,
          [this](const QString& text) { RunAsHandler(edit_, [&] { edit_.SetText(ToStdString(text)); }); });
  Refresh();
}

void EditView::Refresh() {
  const QString text = ToQString(edit_.Text());
  if (this->text() != text) setText(text);
  ApplyFont(*this, edit_.Font(), {QPalette::Text});
  ApplyPlacement(*this, edit_);
}

}  // namespace vxf::gui
