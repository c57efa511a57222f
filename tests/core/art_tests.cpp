// The pictures as shapes: what every binding's painter relies on them to be.
#include <gtest/gtest.h>

#include <optional>

#include "art/Glyphs.h"
#include "art/Logo.h"

namespace vxf::art {
namespace {

bool Given(Ink ink, const Inks& inks) {
  auto set = [](Colour c) { return c.red != 0 || c.green != 0 || c.blue != 0; };
  switch (ink) {
    case Ink::Main: return set(inks.main);
    case Ink::Accent: return set(inks.accent);
    case Ink::Outline: return set(inks.outline);
    case Ink::Light: return set(inks.light);
    case Ink::None: break;
  }
  return true;
}

bool OnGrid(double value) { return value >= 0 && value <= kGlyphSize; }

// Every button picture stays on its grid and takes only the inks its glyph gives (an ink left
// unset would come out black), and each has something filled or stroked to see.
TEST(Art, EveryGlyphStaysOnItsGridAndTakesOnlyTheInksItGives) {
  struct Case {
    TButtonKind kind;
    TGlyph glyph;
  };
  std::vector<Case> cases{
      {TButtonKind::bkHelp, TGlyph::None}, {TButtonKind::bkOK, TGlyph::None}, {TButtonKind::bkCancel, TGlyph::None}};
  for (TGlyph glyph : {TGlyph::Close, TGlyph::Upload, TGlyph::Chip, TGlyph::Repeat, TGlyph::Back, TGlyph::Proceed,
                       TGlyph::Folder, TGlyph::Start, TGlyph::Capture, TGlyph::Cable})
    cases.push_back({TButtonKind::bkCustom, glyph});
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.glyph) * 10 + static_cast<int>(c.kind));
    const std::optional<Glyph> glyph = ButtonGlyph(c.kind, c.glyph);
    ASSERT_TRUE(glyph);
    ASSERT_FALSE(glyph->picture.empty());
    for (const Shape& shape : glyph->picture) {
      EXPECT_TRUE(Given(shape.stroke.ink, glyph->inks));
      EXPECT_TRUE(Given(shape.fill, glyph->inks));
      EXPECT_TRUE(shape.stroke.ink != Ink::None || shape.fill != Ink::None);
      for (Point point : shape.points) EXPECT_TRUE(OnGrid(point.x) && OnGrid(point.y));
      if (shape.points.empty()) {
        EXPECT_GT(shape.width, 0);
        EXPECT_TRUE(OnGrid(shape.left) && OnGrid(shape.left + shape.width));
        EXPECT_TRUE(OnGrid(shape.top) && OnGrid(shape.top + shape.height));
      }
    }
  }
  EXPECT_FALSE(ButtonGlyph(TButtonKind::bkCustom, TGlyph::None));
}

TEST(Art, TheLogosPartsLieInsideItsDesignSize) {
  EXPECT_LE(kLogoEmblemLeft + kLogoEmblemSide, kLogoTextLeft);
  EXPECT_GT(kLogoTextWidth, 0);
  EXPECT_LE(kLogoTextLeft + kLogoTextWidth, kLogoWidth);
  EXPECT_LE(kLogoEmblemTop + kLogoEmblemSide, kLogoHeight);
  EXPECT_LE(kLogoTagBaseline, kLogoHeight);
  EXPECT_LT(kLogoRuleTop + kLogoRuleHeight, kLogoTagBaseline - kLogoTagPixelSize);
}

}  // namespace
}  // namespace vxf::art
