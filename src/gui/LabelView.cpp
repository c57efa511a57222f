#include "gui/LabelView.h"

#include "gui/ControlAppearance.h"

namespace vxf::gui {

namespace {

Qt::Alignment ToQtAlignment(TAlignment alignment) {
  switch (alignment) {
    case TAlignment::taRightJustify: return Qt::AlignRight | Qt::AlignTop;
    case TAlignment::taCenter: return Qt::AlignHCenter | Qt::AlignTop;
    case TAlignment::taLeftJustify: break;
  }
  return Qt::AlignLeft | Qt::AlignTop;
}

}  // namespace

LabelView::LabelView(TLabel& label, QWidget* parent)
    : QLabel(parent), label_(label), observer_(label, [this] { Refresh(); }) {
  setObjectName(ToQString(label.Name()));
  // Status lines carry file names and received text: never read them as markup.
  setTextFormat(Qt::PlainText);
  setAlignment(ToQtAlignment(label.Alignment()));
  setWordWrap(label.WordWrap());
  setMargin(0);
  setIndent(0);
  Refresh();
}

void LabelView::Refresh() {
  const QString text = ToQString(label_.Caption());
  if (this->text() != text) setText(text);
  ApplyFont(*this, label_.Font(), {QPalette::WindowText});
  ApplyPlacement(*this, label_);
}

}  // namespace vxf::gui
