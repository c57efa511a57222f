// The window's arithmetic of scale: the form's places, fonts and pictures are designed at 96 dpi
// and drawn at the monitor's.
#include <gtest/gtest.h>

#include "win32/DpiScale.h"

namespace vxf::win32 {
namespace {

TEST(DpiScale, LengthsScaleByTheMonitorsDpiToTheNearestPixel) {
  struct Case {
    int dpi, design, scaled;
  };
  const Case cases[] = {
      {96, 13, 13},  {96, -7, -7},  {144, 13, 20},   {144, 3, 5},  {144, -3, -5},
      {144, 0, 0},   {192, 13, 26}, {192, -13, -26}, {120, 7, 9},  {120, 2, 3},
      {168, 10, 18}, {288, 25, 75}, {0, 13, 13},     {-5, 13, 13},  // a DPI the system could not say is the design's
  };
  for (const Case& c : cases) EXPECT_EQ(DpiScale(c.dpi).Length(c.design), c.scaled) << c.dpi << " dpi, " << c.design;
}

TEST(DpiScale, ControlsThatMeetAtTheDesignsDpiMeetAtEveryDpi) {
  // Three buttons side by side and a row below them, at odd places where a rounded width would
  // leave gaps or overlaps.
  const TBounds row[] = {{7, 5, 33, 21}, {40, 5, 33, 21}, {73, 5, 33, 21}};
  const TBounds below{7, 26, 99, 13};
  for (int dpi : {96, 108, 120, 144, 168, 192, 240}) {
    SCOPED_TRACE(dpi);
    const DpiScale scale(dpi);
    for (int i = 0; i + 1 < 3; ++i) {
      const TBounds a = scale.Bounds(row[i]), b = scale.Bounds(row[i + 1]);
      EXPECT_EQ(a.Left + a.Width, b.Left);
    }
    const TBounds first = scale.Bounds(row[0]), last = scale.Bounds(row[2]), under = scale.Bounds(below);
    EXPECT_EQ(first.Top + first.Height, under.Top);
    EXPECT_EQ(under.Left, first.Left);
    EXPECT_EQ(under.Left + under.Width, last.Left + last.Width);
    // Every size is within a pixel of the exact one.
    EXPECT_NEAR(first.Width, 33.0 * dpi / 96, 1.0);
    EXPECT_NEAR(under.Height, 13.0 * dpi / 96, 1.0);
  }
  const TBounds same = DpiScale(96).Bounds({12, 34, 56, 78});
  EXPECT_EQ(same.Left, 12);
  EXPECT_EQ(same.Top, 34);
  EXPECT_EQ(same.Width, 56);
  EXPECT_EQ(same.Height, 78);
}

TEST(DpiScale, FontsScaleRoundingDownAndNeverVanish) {
  EXPECT_EQ(DpiScale(96).FontHeight(13), 13);
  EXPECT_EQ(DpiScale(144).FontHeight(13), 19);  // not 20: the text would outgrow its place
  EXPECT_EQ(DpiScale(144).FontHeight(14), 21);
  EXPECT_EQ(DpiScale(192).FontHeight(11), 22);
  EXPECT_EQ(DpiScale(120).FontHeight(13), 16);
  EXPECT_EQ(DpiScale(48).FontHeight(1), 1);  // a font keeps a pixel
  EXPECT_EQ(DpiScale(24).FontHeight(1), 1);
  EXPECT_DOUBLE_EQ(DpiScale(144).Factor(), 1.5);
}

}  // namespace
}  // namespace vxf::win32
