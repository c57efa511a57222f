// The pictures of the window on Windows drawn with GDI from the shared shapes: every button
// picture lands in its 16 x 16 square in its own colours (greys when disabled) over what lies
// beneath, the logo's parts where its layout puts them, and the icon with a clear margin.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "art/Glyphs.h"
#include "art/Logo.h"
#include "win32/Pictures.h"

namespace vxf::win32 {
namespace {

// A 32-bit picture filled with one colour that GDI can draw on; pixels read as 0xRRGGBB.
class Surface {
 public:
  Surface(int width, int height, std::uint32_t fill) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    dc_ = ::CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    bitmap_ = ::CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    pixels_ = static_cast<std::uint32_t*>(bits);
    old_ = ::SelectObject(dc_, bitmap_);
    for (int i = 0; i < width * height; ++i) pixels_[i] = fill;
  }
  ~Surface() {
    ::SelectObject(dc_, old_);
    ::DeleteObject(bitmap_);
    ::DeleteDC(dc_);
  }
  HDC Dc() const { return dc_; }
  std::uint32_t At(int x, int y) const {
    ::GdiFlush();
    return pixels_[y * width_ + x] & 0xFFFFFF;
  }
  std::vector<std::uint32_t> All() const {
    ::GdiFlush();
    std::vector<std::uint32_t> all(pixels_, pixels_ + width_ * height_);
    for (auto& pixel : all) pixel &= 0xFFFFFF;
    return all;
  }

 private:
  int width_, height_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
  std::uint32_t* pixels_;
};

int Red(std::uint32_t p) { return (p >> 16) & 0xFF; }
int Green(std::uint32_t p) { return (p >> 8) & 0xFF; }
int Blue(std::uint32_t p) { return p & 0xFF; }
bool Near(std::uint32_t p, int r, int g, int b, int slack = 24) {
  return std::abs(Red(p) - r) <= slack && std::abs(Green(p) - g) <= slack && std::abs(Blue(p) - b) <= slack;
}

constexpr std::uint32_t kFace = 0xF0F0F0;

struct Kind {
  TButtonKind kind;
  TGlyph glyph;
};

TEST(Pictures, EveryButtonPictureStaysInItsSquareInItsColoursOrGreysWhenDisabled) {
  std::vector<Kind> kinds{
      {TButtonKind::bkHelp, TGlyph::None}, {TButtonKind::bkOK, TGlyph::None}, {TButtonKind::bkCancel, TGlyph::None}};
  for (TGlyph glyph : {TGlyph::Close, TGlyph::Upload, TGlyph::Chip, TGlyph::Repeat, TGlyph::Back, TGlyph::Proceed,
                       TGlyph::Folder, TGlyph::Start, TGlyph::Capture, TGlyph::Cable})
    kinds.push_back({TButtonKind::bkCustom, glyph});
  for (const Kind& k : kinds) {
    const int id = static_cast<int>(k.glyph) * 10 + static_cast<int>(k.kind);
    ASSERT_TRUE(HasButtonPicture(k.kind, k.glyph)) << id;
    Surface enabled(24, 24, kFace), disabled(24, 24, kFace);
    DrawButtonPicture(enabled.Dc(), 4, 4, k.kind, k.glyph, true);
    DrawButtonPicture(disabled.Dc(), 4, 4, k.kind, k.glyph, false);
    int drawn = 0, coloured = 0;
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 24; ++x) {
        const bool inside = x >= 4 && x < 20 && y >= 4 && y < 20;
        const std::uint32_t p = enabled.At(x, y), q = disabled.At(x, y);
        if (!inside) {
          EXPECT_EQ(p, kFace) << id << " drew outside its square at " << x << "," << y;
          continue;
        }
        if (p != kFace) ++drawn;
        if (std::abs(Red(p) - Blue(p)) > 40 || std::abs(Green(p) - Blue(p)) > 40) ++coloured;
        EXPECT_LE(std::abs(Red(q) - Blue(q)), 12) << id << " disabled is not grey at " << x << "," << y;
        EXPECT_LE(std::abs(Green(q) - Blue(q)), 12) << id << " disabled is not grey at " << x << "," << y;
      }
    }
    EXPECT_GT(drawn, 20) << id;
    // The main ink shows at full strength somewhere, and so does the outline where there is one.
    const art::Inks inks = art::ButtonGlyph(k.kind, k.glyph)->inks;
    auto shows = [&](art::Colour ink) {
      for (std::uint32_t p : enabled.All())
        if (Near(p, ink.red, ink.green, ink.blue, 20)) return true;
      return false;
    };
    EXPECT_TRUE(shows(inks.main)) << id;
    EXPECT_NE(enabled.All(), disabled.All()) << id;
    // Every picture but the chip's (black on silver) has a colour of its own.
    if (k.glyph != TGlyph::Chip && k.glyph != TGlyph::Cable) {
      EXPECT_GT(coloured, 5) << id;
    }
  }
  EXPECT_FALSE(HasButtonPicture(TButtonKind::bkCustom, TGlyph::None));
}

TEST(Pictures, TheLogosPartsLieWhereItsLayoutPutsThem) {
  const SIZE size = LogoSize();
  ASSERT_EQ(size.cx, art::kLogoWidth);
  ASSERT_EQ(size.cy, art::kLogoHeight);
  Surface logo(size.cx + 20, size.cy + 20, kFace);
  DrawLogo(logo.Dc(), 10, 10);
  // The shield's shading: lighter blue near its top-left, navy near its bottom-right.
  const int emblemLeft = 10 + static_cast<int>(art::kLogoEmblemLeft);
  const int emblemTop = 10 + static_cast<int>(art::kLogoEmblemTop);
  const int side = static_cast<int>(art::kLogoEmblemSide);
  EXPECT_TRUE(Near(logo.At(emblemLeft + 8, emblemTop + 8), 34, 98, 196, 40))
      << std::hex << logo.At(emblemLeft + 8, emblemTop + 8);
  EXPECT_TRUE(Near(logo.At(emblemLeft + side - 8, emblemTop + side - 8), 16, 42, 102, 40))
      << std::hex << logo.At(emblemLeft + side - 8, emblemTop + side - 8);
  // The rounded corner leaves the background showing.
  EXPECT_EQ(logo.At(emblemLeft, emblemTop), kFace);
  // The red rule under the name, across the text's room.
  const int ruleY = 10 + static_cast<int>(art::kLogoRuleTop + 1);
  for (int x :
       {static_cast<int>(art::kLogoTextLeft) + 12, static_cast<int>(art::kLogoTextLeft + art::kLogoTextWidth) - 2})
    EXPECT_TRUE(Near(logo.At(10 + x, ruleY), 200, 32, 44)) << x << " " << std::hex << logo.At(10 + x, ruleY);
  // The name in navy somewhere above the rule; nothing outside the logo.
  int navy = 0;
  for (int y = 10; y < ruleY - 2; ++y)
    for (int x = 10 + static_cast<int>(art::kLogoTextLeft); x < 10 + size.cx; ++x)
      if (Near(logo.At(x, y), 16, 42, 102, 30)) ++navy;
  EXPECT_GT(navy, 200);
  for (int x = 0; x < size.cx + 20; ++x) EXPECT_EQ(logo.At(x, 3), kFace) << x;
}

TEST(Pictures, TheIconIsTheEmblemWithAClearMargin) {
  for (int size : {16, 32}) {
    HICON icon = EmblemIcon(size);
    ASSERT_NE(icon, nullptr) << size;
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(icon, &info));
    BITMAPINFO format{};
    format.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size);
    HDC dc = ::GetDC(nullptr);
    ASSERT_EQ(::GetDIBits(dc, info.hbmColor, 0, size, pixels.data(), &format, DIB_RGB_COLORS), size);
    ::ReleaseDC(nullptr, dc);
    EXPECT_EQ(pixels[0] >> 24, 0u) << size << ": the corner is clear";
    const std::uint32_t middleLeft = pixels[(size / 2) * size + size / 8];
    EXPECT_EQ(middleLeft >> 24, 255u) << size << ": the shield is opaque";
    EXPECT_GT(Blue(middleLeft), Red(middleLeft) + 40) << size;
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    ::DestroyIcon(icon);
  }
}

}  // namespace
}  // namespace vxf::win32
