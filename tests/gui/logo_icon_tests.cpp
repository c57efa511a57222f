// The utility's icon: the SVG file draws the emblem the window's logo painter draws, as another
// renderer (rsvg-convert) sees it, and the window's own icon is that emblem.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>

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

}  // namespace
}  // namespace vxf::gui
