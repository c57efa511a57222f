// vxfflash: the upload utility's window. Builds the platform pieces, the main form, its file
// chooser and its window, and runs the message loop until the window closes.

#include <QApplication>
#include <QFont>
#include <string>

#include "app/Uflash.h"
#include "app/chooser/Chfile1.h"
#include "gui/FormWindow.h"
#include "gui/QtDescriptorWatcher.h"
#include "gui/QtHost.h"
#include "platform/Paths.h"
#include "platform/PosixCommDriver.h"


int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The title names the message boxes (QtHost). It is not made the display name, which the
  // window system would append to the main window's own caption.
  QApplication::setApplicationName(QStringLiteral("vxfflash"));
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(13);
  QApplication::setFont(font);

  vxf::gui::QtHost host;
  vxf::gui::QtDescriptorWatcher watcher;
  vxf::PosixCommDriver driver(watcher);
  // The chooser reads its remembered directory once, here, before the main window is shown.
  vxf::TForm2 chooser(host, vxf::ConfigDirectory() + "VXFflash.set", vxf::HomeDirectory());
  vxf::TForm1 form(host, driver, vxf::AppDirectory());
  form.AttachChooser(chooser);
  vxf::gui::FormWindow window(form);
  host.SetMainWindow(&window);
  window.BindTimer(form.Timer1);
  window.show();
  return QApplication::exec();
}
