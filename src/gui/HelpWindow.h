// The help window: the program's own help pages, opened at a context number, with every other
// page one click away in the contents list beside it.
#pragma once

#include <QDialog>

class QListWidget;
class QTextBrowser;

namespace vxf::gui {

class HelpWindow : public QDialog {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* parent = nullptr);

  // Shows the page of `context`; a number with no page shows the contents.
  void ShowContext(int context);
  // The context shown, 0 while the contents are shown.
  int CurrentContext() const { return context_; }
  QString CurrentTitle() const;
  QTextBrowser& Browser() { return *browser_; }
  QListWidget& Contents() { return *contents_; }

 private:
  void ShowContentsPage();

  QListWidget* contents_;
  QTextBrowser* browser_;
  int context_ = 0;
};

}  // namespace vxf::gui
