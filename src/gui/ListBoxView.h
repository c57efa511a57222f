// A list box: the control's lines with its selected line, on the control's background. A line
// the operator selects (by mouse or keys) and every click on a line reach the control as its
// selection; a double click, on a line or on the empty part of the list, reaches it as such.
// The list tells its dialog when the operator acted, since a double click may end the dialog.
#pragma once

#include <QListWidget>
#include <string>
#include <vector>

#include "forms/Controls.h"
#include "gui/ControlObserver.h"

namespace vxf::gui {

class ListBoxView : public QListWidget {
  Q_OBJECT
 public:
  ListBoxView(TListBox& box, QWidget* parent);

 signals:
  // The control's handler for an operator action has run.
  void operatorActed();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void Refresh();
  void OperatorSelected(int row);
  TListBox& box_;
  std::vector<std::string> shown_;
  bool refreshing_ = false;
  ControlObserver observer_;
};

}  // namespace vxf::gui
