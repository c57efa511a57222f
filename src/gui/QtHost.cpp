#include "gui/QtHost.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>

#include "app/Branding.h"
#include "gui/ControlAppearance.h"
#include "gui/FormDialog.h"
#include "gui/HelpWindow.h"
#include "platform/SystemClock.h"

namespace vxf::gui {

QtHost::QtHost() { setObjectName(QStringLiteral("QtHost")); }

QtHost::~QtHost() { delete help_; }

void QtHost::SetMainWindow(QWidget* window) { mainWindow_ = window; }

HelpWindow* QtHost::Help() const { return help_; }

void QtHost::ProcessMessages() {
  // Qt's own queue first (descriptor notifications, clicks, repaints), then the messages posted
  // to us, then the messages those posted.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  RunPosted();
  RunPosted();
}

void QtHost::Post(std::function<void()> message) {
  posted_.push_back(std::move(message));
  // The loop runs the queue by itself when nobody pumps it before.
  if (!runScheduled_) {
    runScheduled_ = true;
    QMetaObject::invokeMethod(
        this, [this] { RunPosted(); }, Qt::QueuedConnection);
  }
}

void QtHost::RunPosted() {
  runScheduled_ = false;
  // Only what was queued when the run began: a message that posts itself again waits for the
  // next run instead of holding the caller here for ever.
  for (std::size_t count = posted_.size(); count > 0 && !posted_.empty(); --count) {
    auto message = std::move(posted_.front());
    posted_.pop_front();
    message();
  }
}

void QtHost::ShowMessage(std::string_view text, MessageKind kind) {
  QMessageBox::Icon icon = QMessageBox::Critical;
  if (kind == MessageKind::mtInformation) icon = QMessageBox::Information;
  if (kind == MessageKind::mtWarning) icon = QMessageBox::Warning;
  QMessageBox box(icon, QString::fromUtf8(kApplicationTitle), ToQString(text), QMessageBox::Ok, mainWindow_);
  box.setObjectName(QStringLiteral("MessageBox"));
  box.exec();
}

bool QtHost::AskYesNo(std::string_view question) {
  QMessageBox box(QMessageBox::Question, QString::fromUtf8(kApplicationTitle), ToQString(question),
                  QMessageBox::Yes | QMessageBox::No, mainWindow_);
  box.setObjectName(QStringLiteral("QuestionBox"));
  box.setDefaultButton(QMessageBox::No);  // Enter keeps things as they are
  return box.exec() == QMessageBox::Yes;
}

void QtHost::ShowHelp(int context) {
  if (!help_) help_ = new HelpWindow(mainWindow_);
  help_->ShowContext(context);
  help_->show();
  help_->raise();
  help_->activateWindow();
}

int QtHost::ShowModal(TForm& form) {
  FormDialog dialog(form, mainWindow_);
  return dialog.Run();
}

void QtHost::CloseMainWindow() {
  if (mainWindow_) mainWindow_->close();
}

// The platform's clock, so that the window and the command line write the same times. Qt's own
// long format would add the time zone, which a time of day does not have.
TimeOfDay QtHost::Now() { return SystemClock::Now(); }

std::string QtHost::LongTimeText(const TimeOfDay& time) { return SystemClock::LongTimeText(time); }

char QtHost::DecimalSeparator() { return DecimalSeparatorOf(QLocale::system()); }

char DecimalSeparatorOf(const QLocale& locale) {
  const QString point = locale.decimalPoint();
  if (point.size() == 1 && point[0].unicode() > 0x20 && point[0].unicode() < 0x7F)
    return static_cast<char>(point[0].unicode());
  return '.';
}

}  // namespace vxf::gui
