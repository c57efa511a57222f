#include "gui/ComboBoxView.h"

#include <QLineEdit>

#include "forms/Form.h"
#include "gui/ControlAppearance.h"

namespace vxf::gui {

ComboBoxView::ComboBoxView(TComboBox& box, QWidget* parent)
    : QComboBox(parent), box_(box), observer_(box, [this] { Refresh(); }) {
  setObjectName(ToQString(box.Name()));
  setEditable(box.Editable());
  if (QLineEdit* edit = lineEdit()) {
    // Typed text belongs to the box only; it never becomes a new item of the list.
    setInsertPolicy(QComboBox::NoInsert);
    // No completion: the box holds exactly the keys typed, so "5" stays "5" and is not read as 57600.
    setCompleter(nullptr);
    // Only keys count as typing: the text a pick puts into the box is the pick's, and reaches
    // the control once, as the pick.
    connect(edit, &QLineEdit::textEdited, this, &ComboBoxView::OperatorTyped);
  }
  setMaxVisibleItems(box.DropDownCount() > 0 ? box.DropDownCount() : 8);
  connect(this, &QComboBox::activated, this, &ComboBoxView::OperatorPicked);
  Refresh();
}

void ComboBoxView::OperatorTyped(const QString& text) {
  if (refreshing_) return;
  RunAsHandler(box_, [&] { box_.SetText(ToStdString(text)); });
}

void ComboBoxView::OperatorPicked(int index) {
  if (refreshing_) return;
  RunAsHandler(box_, [&] { box_.Pick(index); });
}

void ComboBoxView::Refresh() {
  refreshing_ = true;
  QStringList items;
  for (const std::string& item : box_.Items()) items << ToQString(item);
  QStringList shown;
  for (int i = 0; i < count(); ++i) shown << itemText(i);
  if (shown != items) {
    clear();
    addItems(items);
  }
  if (currentIndex() != box_.ItemIndex()) setCurrentIndex(box_.ItemIndex());
  const QString text = ToQString(box_.Text());
  // Only a text that differs is written back, so the operator's cursor stays where it is.
  if (isEditable() && currentText() != text) setEditText(text);
  ApplyFont(*this, box_.Font(), {QPalette::Text, QPalette::ButtonText});
  if (lineEdit()) lineEdit()->setFont(ToQFont(box_.Font()));
  ApplyPlacement(*this, box_);
  refreshing_ = false;
}

}  // namespace vxf::gui
