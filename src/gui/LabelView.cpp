#include "gui/LabelView.h"

#include <QFontMetrics>
#include <algorithm>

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
  ApplyPlacement(*this, label_, FittedHeight());
}

// The form's heights were measured with Arial, and the font drawn here in its place (Liberation
// Sans) has taller lines: a line that the design height shows only in part would lose its
// descenders. The label grows until that line shows whole; lines the design height does not
// reach at all stay cut, so that a text longer than the design foresaw never spreads over the
// controls below.
int LabelView::FittedHeight() const {
  const int design = label_.Bounds().Height;
  const QFontMetrics metrics(font());
  const int lineStep = std::max(1, metrics.lineSpacing());
  // The last line whose top lies within the design height, and where that line ends.
  const int lastReached = std::max(0, design - 1) / lineStep;
  const int lastReachedEnds = lastReached * lineStep + metrics.height();
  int textEnds = metrics.height();  // an empty label is one line tall, ready for its text
  if (!text().isEmpty()) {
    const int flags = int(alignment()) | (wordWrap() ? int(Qt::TextWordWrap) : 0);
    textEnds = metrics.boundingRect(QRect(0, 0, label_.Bounds().Width, QWIDGETSIZE_MAX), flags, text()).height();
  }
  return std::max(design, std::min(lastReachedEnds, textEnds));
}

}  // namespace vxf::gui
