// A memo: the control's lines in a read-only text area with its font, and a vertical scroll bar
// when the control asks for one. Appended and replaced last lines are applied in place and kept
// in view, so a growing upload history does not flicker or jump back to its top.
#pragma once

#include <QPlainTextEdit>
#include <string>
#include <vector>

#include "forms/Controls.h"
#include "gui/ControlObserver.h"

namespace vxf::gui {

class MemoView : public QPlainTextEdit {
  Q_OBJECT

 public:
  MemoView(TMemo& memo, QWidget* parent);

 private:
  void Refresh();
  void ShowLines(const std::vector<std::string>& lines);

  TMemo& memo_;
  std::vector<std::string> shown_;
  ControlObserver observer_;
};

}  // namespace vxf::gui
