// The utility's icon: the SVG file draws the emblem the window's logo painter draws, as another
// renderer (rsvg-convert) sees it, and the window's own icon is that emblem.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "IcoFile.h"
#include "art/Emblem.h"
#include "gui/Logo.h"

namespace vxf::gui {
namespace {

constexpr int kSize = 128;

QImage Painted(double shift, int size = kSize) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const double margin = art::kIconMargin * size;
  PaintEmblem(painter, QRectF(margin + shift, margin, size - 2 * margin, size - 2 * margin));
  return image;
}

// The share of pixels whose colour or coverage differs by more than a quarter of the scale;
// edges, which the two renderers smooth each in its own way, stay below it.
double ShareDiffering(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 1;
  int differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                           std::abs(qAlpha(p) - qAlpha(q))});
      if (most > 64) ++differing;
    }
  return static_cast<double>(differing) / (a.width() * a.height());
}

TEST(LogoIcon, TheSvgDrawsTheEmblemTheWindowPaints) {
  const QString renderer = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
  if (renderer.isEmpty()) GTEST_SKIP() << "rsvg-convert is not installed (apt-get install librsvg2-bin)";
  QTemporaryDir directory;
  const QString svgPath = directory.filePath(QStringLiteral("vxfflash.svg"));
  const QString pngPath = directory.filePath(QStringLiteral("vxfflash.png"));
  QFile svg(svgPath);
  ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
  svg.write(QByteArray::fromStdString(art::EmblemSvg(256)));  // drawn at another size: it scales
  svg.close();
  QProcess render;
  render.start(renderer, {QStringLiteral("-w"), QString::number(kSize), QStringLiteral("-h"), QString::number(kSize),
                          QStringLiteral("-o"), pngPath, svgPath});
  ASSERT_TRUE(render.waitForFinished(30000));
  ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
  QImage rendered = QImage(pngPath).convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(rendered.size(), QSize(kSize, kSize));

  EXPECT_LT(ShareDiffering(rendered, Painted(0)), 0.01);
  // The comparison sees a difference as small as the emblem moved by three pixels.
  EXPECT_GT(ShareDiffering(rendered, Painted(3)), 0.02);
}

TEST(LogoIcon, TheWindowsIconIsTheEmblemAtEachIconSize) {
  const QIcon icon = EmblemIcon();
  for (int size : {16, 32, 48, 64, 128}) {
    SCOPED_TRACE(size);
    EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
    // A pixmap is painted in the display's format, so its edges may round differently.
    EXPECT_LT(
        ShareDiffering(icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32), Painted(0, size)),
        0.01);
  }
}

unsigned Read16(const QByteArray& data, qsizetype at) {
  return static_cast<unsigned char>(data[at]) | static_cast<unsigned char>(data[at + 1]) << 8;
}
unsigned Read32(const QByteArray& data, qsizetype at) { return Read16(data, at) | Read16(data, at + 2) << 16; }

// The Windows programs' icon file: one entry per size, which another reader (Qt's) gives back
// pixel for pixel, the small ones as bitmaps with a mask that hides what is transparent, the
// 256 px one as PNG.
TEST(LogoIcon, TheIconFileHoldsTheEmblemAtEverySize) {
  const std::vector<int> sizes{16, 24, 32, 48, 64, 128, 256};
  std::vector<QImage> pictures;
  for (int size : sizes) pictures.push_back(Painted(0, size));
  const QByteArray file = icons::IcoFile(pictures);
  ASSERT_GE(file.size(), 6 + 16 * 7);
  EXPECT_EQ(Read16(file, 0), 0u);
  EXPECT_EQ(Read16(file, 2), 1u);  // an icon
  ASSERT_EQ(Read16(file, 4), sizes.size());

  unsigned next = 6 + 16 * static_cast<unsigned>(sizes.size());
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const int size = sizes[i];
    SCOPED_TRACE(size);
    const qsizetype entry = 6 + 16 * static_cast<qsizetype>(i);
    EXPECT_EQ(static_cast<unsigned char>(file[entry]), size == 256 ? 0 : size);
    EXPECT_EQ(static_cast<unsigned char>(file[entry + 1]), size == 256 ? 0 : size);
    EXPECT_EQ(Read16(file, entry + 6), 32u);
    const unsigned length = Read32(file, entry + 8), offset = Read32(file, entry + 12);
    EXPECT_EQ(offset, next);  // the pictures follow each other without gaps
    next = offset + length;
    ASSERT_LE(next, static_cast<unsigned>(file.size()));
    const QByteArray data = file.mid(offset, length);
    if (size == 256) {
      EXPECT_TRUE(data.startsWith("\x89PNG\r\n\x1a\n"));
      continue;
    }
    // The bitmap: colours twice as high as wide (the mask below them), then the mask, whose bit
    // is set where nothing shows: the corner is transparent, the middle is not.
    EXPECT_EQ(Read32(data, 4), static_cast<unsigned>(size));
    EXPECT_EQ(Read32(data, 8), static_cast<unsigned>(2 * size));
    const unsigned maskRow = (size + 31) / 32 * 4;
    ASSERT_EQ(length, 40 + 4u * size * size + maskRow * size);
    auto masked = [&](int x, int y) {
      const unsigned row = 40 + 4u * size * size + maskRow * (size - 1 - y);
      return (static_cast<unsigned char>(data[row + x / 8]) & (0x80 >> (x % 8))) != 0;
    };
    EXPECT_TRUE(masked(0, 0));
    EXPECT_FALSE(masked(size / 2, size / 2));
  }
  EXPECT_EQ(next, static_cast<unsigned>(file.size()));

  QBuffer buffer(const_cast<QByteArray*>(&file));
  QImageReader reader(&buffer, "ico");
  ASSERT_EQ(reader.imageCount(), static_cast<int>(sizes.size()));
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    SCOPED_TRACE(sizes[i]);
    ASSERT_TRUE(reader.jumpToImage(static_cast<int>(i)));
    const QImage read = reader.read().convertToFormat(QImage::Format_ARGB32);
    const QImage drawn = pictures[i].convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(read.size(), drawn.size());
    // The same coverage everywhere, and the same colours where they show; the reader carries
    // colours of partly covered pixels through premultiplied values, rounding them a little.
    int differing = 0;
    for (int y = 0; y < read.height(); ++y)
      for (int x = 0; x < read.width(); ++x) {
        const QRgb p = drawn.pixel(x, y), q = read.pixel(x, y);
        const int slack = qAlpha(p) == 255 ? 0 : 255 / std::max(1, qAlpha(p)) + 1;
        if (qAlpha(p) != qAlpha(q) ||
            (qAlpha(p) != 0 && std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                         std::abs(qBlue(p) - qBlue(q))}) > slack))
          ++differing;
      }
    EXPECT_EQ(differing, 0);
  }
}

TEST(LogoIcon, AnIconFileTakesOnlySquarePicturesUpTo256) {
  EXPECT_TRUE(icons::IcoFile({QImage(32, 16, QImage::Format_ARGB32)}).isEmpty());
  EXPECT_TRUE(icons::IcoFile({QImage(512, 512, QImage::Format_ARGB32)}).isEmpty());
}

}  // namespace
}  // namespace vxf::gui
