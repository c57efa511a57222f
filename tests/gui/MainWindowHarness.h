// The main window as the program builds it, but on a scripted comm driver and in a temporary
// program directory: Qt host, file chooser, form, window, timer, shown and activated. The
// chooser keeps its memory in config/ of that directory and opens there while it has none.
#pragma once

#include <QDialog>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <string>

#include "app/Uflash.h"
#include "app/chooser/Chfile1.h"
#include "gui/FormWindow.h"
#include "gui/QtHost.h"
#include "support/FakeCommDriver.h"

namespace vxf::gui::testing {

struct MainWindowHarness {
  MainWindowHarness();
  ~MainWindowHarness();

  // The bound widget of a control, by the control's name; fails the test when there is none.
  template <typename Widget = QWidget>
  Widget* Find(const char* name) const {
    return window.findChild<Widget*>(QString::fromLatin1(name));
  }
  // Shown on screen: the widget and all its parents up to the window.
  bool Shown(const char* name) const;
  // Clicks the bound button of a control with the mouse.
  void Click(const char* name);
  // Lets the loop and the sequencer run until `done` holds or a second has passed.
  bool RunUntil(const std::function<bool()>& done);
  // Lets repaints and a few ticks of the sequencer through.
  void Settle();
  // The temporary directory, or a path in it.
  std::string Path(const std::string& name = {}) const;

  QTemporaryDir directory;
  QtHost host;
  vxf::testing::FakeCommDriver driver{host};
  TForm2 chooser;
  TForm1 form;
  FormWindow window;
};

// Runs `act` on the modal dialog from inside its modal loop, once the loop has it up. A dialog
// that `act` leaves open is cancelled, so that a failed check cannot hold the caller in the loop.
void WhenModal(std::function<void(QDialog&)> act, int triesLeft = 300);

}  // namespace vxf::gui::testing
