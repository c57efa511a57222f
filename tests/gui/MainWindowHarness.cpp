/*
 * Builds the main window the way the program does, but over a temporary directory and a scripted
 * comm driver, and gives tests ways to find, click and wait on its widgets. The constructor wires
 * the chooser, form, window and timer, then waits until the window has been activated and the
 * form's timer runs, so the first click meets a live sequencer. The destructor stops that timer
 * before the members are torn down.
 */
#include "MainWindowHarness.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

namespace vxf::gui::testing {

MainWindowHarness::MainWindowHarness()
    : chooser(host, Path("config/VXFflash.set"), Path()), form(host, driver, Path() + "/"), window(form) {
  form.AttachChooser(chooser);
  host.SetMainWindow(&window);
  window.BindTimer(form.Timer1);
  window.show();
  RunUntil([this] { return window.Activations() > 0 && form.Timer1.Enabled(); });
}

MainWindowHarness::~MainWindowHarness() { form.Timer1.SetEnabled(false); }

bool MainWindowHarness::Shown(const char* name) const {
  QWidget* widget = Find(name);
  // isVisibleTo checks the widget and its parents up to the window, but it holds even while the
  // window itself is hidden, so the window's own visibility is checked as well.
  return widget && widget->isVisibleTo(&window) && window.isVisible();
}

void MainWindowHarness::Click(const char* name) {
  auto* button = Find<QAbstractButton>(name);
  ASSERT_NE(button, nullptr) << name;
  ASSERT_TRUE(button->isVisible()) << name << " must be on screen to be clicked";
  QTest::mouseClick(button, Qt::LeftButton);
}

std::string MainWindowHarness::Path(const std::string& name) const {
  const std::string root = directory.path().toStdString();
  return name.empty() ? root : root + "/" + name;
}

void MainWindowHarness::Settle() { QTest::qWait(150); }

bool MainWindowHarness::RunUntil(const std::function<bool()>& done) { return QTest::qWaitFor(done, 1000); }

void WhenModal(std::function<void(QDialog&)> act, int triesLeft) {
  // Polls every 10 ms, up to triesLeft more times (about 3 s with the default 300), because a
  // modal dialog's loop runs inside the call that opened it and the caller gets no control back
  // until it closes.
  QTimer::singleShot(10, [act = std::move(act), triesLeft]() mutable {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      if (triesLeft > 0) {
        WhenModal(std::move(act), triesLeft - 1);
      } else {
        ADD_FAILURE() << "no modal dialog came up";
      }
      return;
    }
    act(*dialog);
    if (dialog->isVisible()) dialog->reject();
  });
}

}  // namespace vxf::gui::testing
