// vxfflash: the upload utility's window. Builds the platform pieces, the main form, its file
// chooser and its window, and runs the message loop until the window closes.

#include <QApplication>
#include <QFont>
#include <cstring>
#include <iostream>
#include <string>

#include "app/Uflash.h"
#include "app/WindowUsage.h"
#include "app/chooser/Chfile1.h"
#include "generated/Version.h"
#include "gui/FormWindow.h"
#include "gui/Logo.h"
#include "gui/QtDescriptorWatcher.h"
#include "gui/QtHost.h"
#include "platform/Paths.h"
#include "platform/PosixCommDriver.h"

int main(int argc, char** argv) {
  // Answered before the toolkit starts, so that they work without a display.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::cout << vxf::kWindowUsage;
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::cout << "vxfflash " VXF_VERSION "\n";
      return 0;
    }
  }
  QApplication app(argc, argv);
  // The toolkit has taken its own options (-platform, -style, ...) out of argv; the window has no
  // others.
  if (argc > 1) {
    std::cerr << "vxfflash: unknown option '" << argv[1] << "' (see --help)\n";
    return 2;
  }
  // The title names the message boxes (QtHost). It is not made the display name, which the
  // window system would append to the main window's own caption.
  QApplication::setApplicationName(QStringLiteral("vxfflash"));
  // The desktop entry the window belongs to, and its icon in the task bar.
  QGuiApplication::setDesktopFileName(QStringLiteral("vxfflash"));
  QApplication::setWindowIcon(vxf::gui::EmblemIcon());
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(13);
  QApplication::setFont(font);

  vxf::gui::QtHost host;
  vxf::gui::QtDescriptorWatcher watcher;
  vxf::PosixCommDriver driver(watcher);
  // The chooser reads its remembered directory once, here, before the main window is shown.
  vxf::TForm2 chooser(host, vxf::ConfigDirectory() + "VXFflash.set", vxf::HomeDirectory(), vxf::DriveRoots());
  vxf::TForm1 form(host, driver, vxf::AppDirectory());
  form.AttachChooser(chooser);
  vxf::gui::FormWindow window(form);
  host.SetMainWindow(&window);
  window.BindTimer(form.Timer1);
  window.show();
  return QApplication::exec();
}
