/*
 * Keeps a read-only text area in step with a memo control. The observer calls Refresh on every
 * change of the control. Refresh rewrites the text only when the lines differ from those last
 * shown, then applies the font and placement again.
 */
#include "gui/MemoView.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

#include "gui/ControlAppearance.h"

namespace vxf::gui {

MemoView::MemoView(TMemo& memo, QWidget* parent)
    : QPlainTextEdit(parent), memo_(memo), observer_(memo, [this] { Refresh(); }) {
  setObjectName(ToQString(memo.Name()));
  setReadOnly(true);
  setVerticalScrollBarPolicy(memo.ScrollBars() == TScrollStyle::ssVertical ? Qt::ScrollBarAlwaysOn
                                                                           : Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Refresh();
}

void MemoView::Refresh() {
  // shown_ holds the lines last put in the document, so a change of font or placement alone leaves
  // the text and scroll position as they are.
  if (shown_ != memo_.Lines()) ShowLines(memo_.Lines());
  ApplyFont(*this, memo_.Font(), {QPalette::Text});
  ApplyPlacement(*this, memo_);
}

void MemoView::ShowLines(const std::vector<std::string>& lines) {
  // The common case is a history that grew by a line or had its last line replaced: edit only
  // the tail. Anything else is shown afresh.
  const bool keepsHead =
      !shown_.empty() && lines.size() >= shown_.size() && std::equal(shown_.begin(), shown_.end() - 1, lines.begin());
  // With shown {a, b} and lines {a, c, d}, the head a matches, the last block's b becomes c, and d
  // is appended. The non-empty test keeps shown_.end() - 1 valid.
  if (keepsHead) {
    QTextCursor last(document()->lastBlock());
    // The anchor stays at the block's start, so insertText replaces the whole last line.
    last.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    last.insertText(ToQString(lines[shown_.size() - 1]));
    for (std::size_t i = shown_.size(); i < lines.size(); ++i) appendPlainText(ToQString(lines[i]));
  } else {
    QStringList text;
    for (const std::string& line : lines) text << ToQString(line);
    setPlainText(text.join(QLatin1Char('\n')));
  }
  shown_ = lines;
  // The view follows the newest line only when the memo has a scroll bar.
  if (memo_.ScrollBars() == TScrollStyle::ssVertical) verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

}  // namespace vxf::gui
