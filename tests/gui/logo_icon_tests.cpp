// The utility's icon: the SVG file draws the emblem the window's logo painter draws, as another
// renderer (rsvg-convert) sees it.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>

#include "gui/Emblem.h"
#include "gui/Logo.h"

namespace vxf::gui {
namespace {

constexpr int kSize = 128;

QImage Painted(double shift) {
  QImage image(kSize, kSize, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const double margin = kIconMargin * kSize;
  PaintEmblem(painter, QRectF(margin + shift, margin, kSize - 2 * margin, kSize - 2 * margin));
  return image;
}

// The share of pixels whose colour or coverage differs by more than a quarter of the scale;
// edges, which the two renderers smooth each in its own way, stay below it.
double ShareDiffering(const QImage& a, const QImage& b) {
  int differing = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                           std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
      if (most > 64) ++differing;
    }
  return static_cast<double>(differing) / (kSize * kSize);
}

TEST(LogoIcon, TheSvgDrawsTheEmblemTheWindowPaints) {
  const QString renderer = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
  if (renderer.isEmpty()) GTEST_SKIP() << "rsvg-convert is not installed (apt-get install librsvg2-bin)";
  QTemporaryDir directory;
  const QString svgPath = directory.filePath(QStringLiteral("vxfflash.svg"));
  const QString pngPath = directory.filePath(QStringLiteral("vxfflash.png"));
  QFile svg(svgPath);
  ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
  svg.write(QByteArray::fromStdString(EmblemSvg(256)));  // drawn at another size: it scales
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

}  // namespace
}  // namespace vxf::gui
