// vxfflash-icons DIRECTORY SIZE...: writes the utility's icon, the logo's emblem, as
// DIRECTORY/vxfflash.svg and as DIRECTORY/vxfflash-SIZE.png for each SIZE, drawn by the painter
// the window uses for its logo. Run at build time for the installed icons.
// vxfflash-icons --ico FILE SIZE...: writes the emblem at each SIZE (up to 256) into one Windows
// icon file, the Windows programs' icon.
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "IcoFile.h"
#include "art/Emblem.h"
#include "gui/Logo.h"

namespace {

QImage Emblem(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const double margin = vxf::art::kIconMargin * size;
  vxf::gui::PaintEmblem(painter, QRectF(margin, margin, size - 2 * margin, size - 2 * margin));
  return image;
}

// The size an argument names, or 0 (after saying so) for one outside 8 to `largest`.
int SizeOf(const char* argument, int largest) {
  const int size = std::atoi(argument);
  if (size >= 8 && size <= largest) return size;
  std::fprintf(stderr, "vxfflash-icons: %s is not an icon size (8 to %d)\n", argument, largest);
  return 0;
}

int WriteIco(const char* path, int count, char** sizes) {
  std::vector<QImage> pictures;
  for (int i = 0; i < count; ++i) {
    const int size = SizeOf(sizes[i], 256);
    if (size == 0) return 2;
    pictures.push_back(Emblem(size));
  }
  QFile file(QString::fromLocal8Bit(path));
  const QByteArray icon = vxf::icons::IcoFile(pictures);
  if (!file.open(QIODevice::WriteOnly) || file.write(icon) != icon.size()) {
    std::fprintf(stderr, "vxfflash-icons: cannot write %s\n", path);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "--ico") == 0) return WriteIco(argv[2], argc - 3, argv + 3);
  if (argc < 3) {
    std::fprintf(stderr, "usage: vxfflash-icons DIRECTORY SIZE...\n       vxfflash-icons --ico FILE SIZE...\n");
    return 2;
  }
  const std::string directory = argv[1];
  {
    std::ofstream svg(directory + "/vxfflash.svg", std::ios::binary);
    svg << vxf::art::EmblemSvg(256);
    if (!svg) {
      std::fprintf(stderr, "vxfflash-icons: cannot write %s/vxfflash.svg\n", directory.c_str());
      return 1;
    }
  }
  for (int i = 2; i < argc; ++i) {
    const int size = SizeOf(argv[i], 1024);
    if (size == 0) return 2;
    const std::string path = directory + "/vxfflash-" + std::to_string(size) + ".png";
    if (!Emblem(size).save(QString::fromStdString(path), "PNG")) {
      std::fprintf(stderr, "vxfflash-icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
