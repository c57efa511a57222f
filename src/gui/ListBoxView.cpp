#include "gui/ListBoxView.h"

#include <QMouseEvent>

#include "forms/Form.h"
#include "gui/ControlAppearance.h"

namespace vxf::gui {

ListBoxView::ListBoxView(TListBox& box, QWidget* parent)
    : QListWidget(parent), box_(box), observer_(box, [this] { Refresh(); }) {
  setObjectName(ToQString(box.Name()));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setUniformItemSizes(true);
  connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!refreshing_) OperatorSelected(row);
  });
  Refresh();
}

void ListBoxView::OperatorSelected(int row) {
  RunAsHandler(box_, [&] { box_.Select(row); });
  emit operatorActed();
}

void ListBoxView::mousePressEvent(QMouseEvent* event) {
  const int before = currentRow();
  QListWidget::mousePressEvent(event);
  // A click on the line already selected changes no row, yet it is a click all the same: it
  // brings that line's name back into a linked box the operator has typed over.
  const QListWidgetItem* item = itemAt(event->position().toPoint());
  if (item && event->button() == Qt::LeftButton && currentRow() == before && row(item) == before)
    OperatorSelected(before);
}

void ListBoxView::mouseDoubleClickEvent(QMouseEvent* event) {
  // The base class selects the line first, so the handler sees the line double-clicked.
  QListWidget::mouseDoubleClickEvent(event);
  if (event->button() != Qt::LeftButton) return;
  // The handler may refill this very list (a directory list moving into the directory).
  box_.DoubleClick();
  emit operatorActed();
}

void ListBoxView::Refresh() {
  refreshing_ = true;
  bool moved = false;
  if (shown_ != box_.Items()) {
    QStringList lines;
    for (const std::string& line : box_.Items()) lines << ToQString(line);
    clear();
    addItems(lines);
    shown_ = box_.Items();
    moved = true;
  }
  if (currentRow() != box_.ItemIndex()) {
    setCurrentRow(box_.ItemIndex());
    if (box_.ItemIndex() < 0) clearSelection();
    moved = true;
  }
  // Only a change of lines or selection brings the selected line into view; other changes leave
  // the list where the operator scrolled it.
  if (moved) {
    if (QListWidgetItem* selected = currentItem()) scrollToItem(selected);
  }
  QPalette palette = this->palette();
  const QColor background = ToQColor(box_.Background());
  if (palette.color(QPalette::Base) != background) {
    palette.setColor(QPalette::Base, background);
    setPalette(palette);
  }
  ApplyFont(*this, box_.Font(), {QPalette::Text});
  ApplyPlacement(*this, box_);
  refreshing_ = false;
}

}  // namespace vxf::gui
