// vxfflash-icons DIRECTORY SIZE...: writes the utility's icon, the logo's emblem, as
// DIRECTORY/vxfflash.svg and as DIRECTORY/vxfflash-SIZE.png for each SIZE, drawn by the painter
// the window uses for its logo. Run at build time for the installed icons.
#include <QImage>
#include <QPainter>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "art/Emblem.h"
#include "gui/Logo.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: vxfflash-icons DIRECTORY SIZE...\n");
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
    const int size = std::atoi(argv[i]);
    if (size < 8 || size > 1024) {
      std::fprintf(stderr, "vxfflash-icons: %s is not an icon size (8 to 1024)\n", argv[i]);
      return 2;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      const double margin = vxf::art::kIconMargin * size;
      vxf::gui::PaintEmblem(painter, QRectF(margin, margin, size - 2 * margin, size - 2 * margin));
    }
    const std::string path = directory + "/vxfflash-" + std::to_string(size) + ".png";
    if (!image.save(QString::fromStdString(path), "PNG")) {
      std::fprintf(stderr, "vxfflash-icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
