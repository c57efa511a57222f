// Screenshots of the window: written as PNG, the window's size, and showing each panel.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include "MainWindowHarness.h"
#include "PanelShots.h"
#include "gui/Screenshot.h"

namespace vxf::gui::testing {
namespace {

int DistinctColours(const QImage& image) {
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
  return static_cast<int>(colours.size());
}

TEST(Screenshot, WindowIsWrittenAsAPngOfItsSize) {
  QTemporaryDir directory;
  MainWindowHarness h;
  const QString path = directory.filePath(QStringLiteral("window.png"));
  ASSERT_TRUE(SaveScreenshot(h.window, path));
  QImage picture(path, "PNG");
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.size(), h.window.size() * h.window.devicePixelRatio());
  EXPECT_GE(picture.width(), 753);
  EXPECT_GE(picture.height(), 571);
  EXPECT_GT(DistinctColours(picture), 20);
  EXPECT_FALSE(SaveScreenshot(h.window, directory.filePath(QStringLiteral("missing/window.png"))));
}

TEST(Screenshot, EachPanelHasAPictureOfItsOwn) {
  QTemporaryDir directory;
  const QStringList shots = WritePanelShots(directory.path());
  ASSERT_EQ(shots.size(), 7);
  QList<QImage> pictures;
  for (const QString& path : shots) {
    SCOPED_TRACE(path.toStdString());
    EXPECT_TRUE(QFileInfo(path).isFile());
    QImage picture(path, "PNG");
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(DistinctColours(picture), 20);
    for (const QImage& other : pictures) EXPECT_NE(picture, other);
    pictures << picture;
  }
}

}  // namespace
}  // namespace vxf::gui::testing
