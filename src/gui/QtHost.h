// What the forms need from their surroundings, given by Qt: the message loop, message boxes and
// questions under the application's title, the help window, modal forms, closing the main window and the
// clock in the user's long time format. Lives on the GUI thread, like every form.
#pragma once

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>

#include "forms/Host.h"

class QWidget;

namespace vxf::gui {

class HelpWindow;

// The decimal separator of a locale as the forms' byte strings can hold it; a separator outside
// ASCII (Arabic, Persian) falls back to '.', which every reader of the texts understands.
char DecimalSeparatorOf(const QLocale& locale);

class QtHost : public QObject, public Host {
  Q_OBJECT

 public:
  QtHost();
  ~QtHost() override;

  // The window message boxes, help and modal forms belong to, and the one CloseMainWindow closes.
  void SetMainWindow(QWidget* window);
  // The help window, null until help was first asked for.
  HelpWindow* Help() const;

  void ProcessMessages() override;
  void Post(std::function<void()> message) override;
  void ShowMessage(std::string_view text, MessageKind kind) override;
  bool AskYesNo(std::string_view question) override;
  void ShowHelp(int context) override;
  int ShowModal(TForm& form) override;
  void CloseMainWindow() override;
  TimeOfDay Now() override;
  std::string LongTimeText(const TimeOfDay& time) override;
  char DecimalSeparator() override;

 private:
  void RunPosted();

  std::deque<std::function<void()>> posted_;
  bool runScheduled_ = false;
  QPointer<QWidget> mainWindow_;
  QPointer<HelpWindow> help_;
};

}  // namespace vxf::gui
