// gui-shots DIRECTORY: writes a picture of each panel of the main window into DIRECTORY, to be
// looked at by eye. Runs without a display unless a platform is named.
#include <QApplication>
#include <QDir>
#include <QFont>
#include <cstdio>

#include "PanelShots.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gui-shots DIRECTORY\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(13);
  QApplication::setFont(font);
  const QString directory = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(directory);
  const QStringList written = vxf::gui::testing::WritePanelShots(directory);
  for (const QString& path : written) std::printf("%s\n", qPrintable(path));
  return written.size() == 7 ? 0 : 1;
}
