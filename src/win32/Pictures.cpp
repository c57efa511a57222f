/*
 * Turns the art module's shapes, emblem and logo into GDI drawing for buttons, the logo panel and
 * the icon. Each picture is drawn by a Drawing callback onto a Canvas kScale times larger, once
 * over black and once over white. RenderWithAlpha averages both down and takes premultiplied alpha
 * from their difference, and Blend lays the result over a target with AlphaBlend. DrawShape maps
 * each art::Shape to one GDI call with a pen and brush made for that shape. DrawLogo caches the
 * emblem per DPI and draws the letters and rule straight onto the target through a world
 * transform.
 */
#include "win32/Pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "art/Emblem.h"
#include "art/Glyphs.h"
#include "art/Logo.h"
#include "win32/WideText.h"

namespace vxf::win32 {

namespace {

// GDI draws shapes without smoothing: pictures are drawn at this many times their size and
// averaged down, so that their slopes and curves read as the other windows draw them.
constexpr int kScale = 4;

COLORREF ColourRef(art::Colour colour) { return RGB(colour.red, colour.green, colour.blue); }

// Picture pixels to canvas pixels, rounded to the nearest: with kScale 4, 2.3 becomes lround(9.2)
// = 9.
int Scaled(double value) { return static_cast<int>(std::lround(value * kScale)); }

// A 32-bit picture being drawn at kScale times its size on a plain background.
class Canvas {
 public:
  // Width and height are in picture pixels; the stored sizes are already multiplied by kScale.
  Canvas(int width, int height, COLORREF background) : width_(width * kScale), height_(height * kScale) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = ::CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    bitmap_ = ::CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    pixels_ = static_cast<std::uint32_t*>(bits);
    old_ = ::SelectObject(dc_, bitmap_);
    // A 32-bit DIB pixel read as a little-endian uint32 is 0x00RRGGBB, so the COLORREF's channels
    // are rearranged into that order.
    const std::uint32_t fill = (GetRValue(background) << 16) | (GetGValue(background) << 8) | GetBValue(background);
    std::fill(pixels_, pixels_ + static_cast<std::size_t>(width_) * height_, fill);
  }
  // The bitmap is selected out of the memory DC before either is deleted.
  ~Canvas() {
    ::SelectObject(dc_, old_);
    ::DeleteObject(bitmap_);
    ::DeleteDC(dc_);
  }
  // A canvas owns its DC and bitmap, so a copy would delete them twice.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC Dc() const { return dc_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  std::uint32_t* Pixels() { return pixels_; }
  // The colour channels averaged over each kScale x kScale block: 0xRRGGBB per picture pixel.
  std::vector<std::uint32_t> Averaged() {
    ::GdiFlush();
    // Sizes in picture pixels; each result pixel averages one kScale x kScale block.
    const int width = width_ / kScale, height = height_ / kScale;
    std::vector<std::uint32_t> result(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        unsigned sum[3] = {0, 0, 0};
        for (int dy = 0; dy < kScale; ++dy) {
          for (int dx = 0; dx < kScale; ++dx) {
            // Canvas pixels are addressed with width_, the scaled row length, not with the picture
            // width.
            const std::uint32_t p = pixels_[(y * kScale + dy) * width_ + x * kScale + dx];
            sum[0] += (p >> 16) & 0xFF;
            sum[1] += (p >> 8) & 0xFF;
            sum[2] += p & 0xFF;
          }
        }
        // Adding n/2 rounds to the nearest: with n = 16, eight pixels of 255 and eight of 0 sum to
        // 2040, and (2040 + 8) / 16 gives 128.
        const unsigned n = kScale * kScale;
        result[y * width + x] = ((sum[0] + n / 2) / n << 16) | ((sum[1] + n / 2) / n << 8) | ((sum[2] + n / 2) / n);
      }
    }
    return result;
  }

 private:
  // In canvas pixels, kScale times the picture's size.
  int width_, height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  std::uint32_t* pixels_ = nullptr;
};

using Drawing = std::function<void(Canvas&)>;

// The picture as premultiplied BGRA pixels (what AlphaBlend takes): drawn once on black and once
// on white, the difference between the two is what shows through.
std::vector<std::uint32_t> RenderWithAlpha(int width, int height, const Drawing& draw) {
  // Both canvases get the same drawing, so any pixel where they differ is only partly covered.
  Canvas onBlack(width, height, RGB(0, 0, 0));
  Canvas onWhite(width, height, RGB(255, 255, 255));
  draw(onBlack);
  draw(onWhite);
  std::vector<std::uint32_t> black = onBlack.Averaged(), white = onWhite.Averaged();
  std::vector<std::uint32_t> result(black.size());
  for (std::size_t i = 0; i < black.size(); ++i) {
    // Only the green channel is compared: an opaque pixel reads the same on both (difference 0,
    // alpha 255), an empty one reads 0 and 255 (alpha 0), and a half-covered red pixel reads 0 and
    // 128 (alpha 127).
    const int difference = static_cast<int>((white[i] >> 8) & 0xFF) - static_cast<int>((black[i] >> 8) & 0xFF);
    const std::uint32_t alpha = static_cast<std::uint32_t>(std::clamp(255 - difference, 0, 255));
    // Each colour channel of the picture on black is already multiplied by its coverage.
    std::uint32_t pixel = black[i] & 0xFFFFFF;
    // Capping each channel at alpha keeps the pixel valid premultiplied data, since rounding in
    // the two renders can leave a channel a step above its coverage.
    std::uint32_t r = std::min((pixel >> 16) & 0xFF, alpha), g = std::min((pixel >> 8) & 0xFF, alpha),
                  b = std::min(pixel & 0xFF, alpha);
    result[i] = (alpha << 24) | (r << 16) | (g << 8) | b;
  }
  return result;
}

// Makes a top-down 32-bit DIB holding `pixels`, which must hold width * height entries; a bitmap
// that cannot be made comes back null and nothing is copied.
HBITMAP BitmapOf(const std::vector<std::uint32_t>& pixels, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap) std::copy(pixels.begin(), pixels.end(), static_cast<std::uint32_t*>(bits));
  return bitmap;
}

// Lays premultiplied pixels over the device context at (left, top).
void Blend(HDC dc, int left, int top, const std::vector<std::uint32_t>& pixels, int width, int height) {
  HBITMAP bitmap = BitmapOf(pixels, width, height);
  HDC source = ::CreateCompatibleDC(dc);
  HGDIOBJ old = ::SelectObject(source, bitmap);
  // A constant alpha of 255 with AC_SRC_ALPHA blends by each pixel's own premultiplied alpha
  // alone.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ::AlphaBlend(dc, left, top, width, height, source, 0, 0, width, height, blend);
  ::SelectObject(source, old);
  ::DeleteDC(source);
  ::DeleteObject(bitmap);
}

// --- the shapes of art/Shapes.h in GDI ---

COLORREF InkColour(art::Ink ink, const art::Inks& inks) {
  // Ink::None, and any value not listed, comes out black.
  switch (ink) {
    case art::Ink::Main: return ColourRef(inks.main);
    case art::Ink::Accent: return ColourRef(inks.accent);
    case art::Ink::Outline: return ColourRef(inks.outline);
    case art::Ink::Light: return ColourRef(inks.light);
    case art::Ink::None: break;
  }
  return RGB(0, 0, 0);
}

// Caps and joins only take effect on a geometric pen, hence PS_GEOMETRIC in every style.
DWORD PenStyle(const art::Stroke& stroke) {
  DWORD style = PS_GEOMETRIC | PS_SOLID;
  switch (stroke.cap) {
    case art::Cap::Flat: style |= PS_ENDCAP_FLAT; break;
    case art::Cap::Round: style |= PS_ENDCAP_ROUND; break;
    case art::Cap::Square: style |= PS_ENDCAP_SQUARE; break;
  }
  switch (stroke.join) {
    case art::Join::Miter: style |= PS_JOIN_MITER; break;
    case art::Join::Round: style |= PS_JOIN_ROUND; break;
    case art::Join::Bevel: style |= PS_JOIN_BEVEL; break;
  }
  return style;
}

HPEN PenOf(COLORREF colour, double width, DWORD style) {
  LOGBRUSH brush{BS_SOLID, colour, 0};
  // The width is scaled to canvas pixels and never falls below 1: a width of 0.1 gives lround(0.4)
  // = 0, drawn as 1.
  return ::ExtCreatePen(style, static_cast<DWORD>(std::max(1, Scaled(width))), &brush, 0, nullptr);
}

std::vector<POINT> ScaledPoints(const std::vector<art::Point>& points, double offsetX = 0, double offsetY = 0) {
  std::vector<POINT> result;
  // Each point is offset in picture pixels before scaling, so the offsets are scaled with it.
  for (const art::Point& point : points) result.push_back({Scaled(point.x + offsetX), Scaled(point.y + offsetY)});
  return result;
}

// The point at `degrees` on the ellipse filling `box`; y is subtracted because screen y grows
// downward, so in a box 40 wide and 20 high 90 degrees gives (20, 0), the top middle.
POINT OnEllipse(const RECT& box, double degrees) {
  const double radians = degrees * std::numbers::pi / 180.0;
  const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
  const double rx = (box.right - box.left) / 2.0, ry = (box.bottom - box.top) / 2.0;
  return {static_cast<LONG>(std::lround(cx + rx * std::cos(radians))),
          static_cast<LONG>(std::lround(cy - ry * std::sin(radians)))};
}

void DrawShape(HDC dc, const art::Shape& shape, const art::Inks& inks) {
  // Text uses the stroke's ink as its colour rather than as a pen.
  const bool stroked = shape.stroke.ink != art::Ink::None;
  // Lines and arcs are open figures, so a fill ink is ignored for them.
  const bool filled =
      shape.fill != art::Ink::None && shape.kind != art::ShapeKind::Lines && shape.kind != art::ShapeKind::Arc;
  HPEN pen = stroked && shape.kind != art::ShapeKind::Text
                 ? PenOf(InkColour(shape.stroke.ink, inks), shape.stroke.width, PenStyle(shape.stroke))
                 : nullptr;
  HBRUSH brush = filled ? ::CreateSolidBrush(InkColour(shape.fill, inks)) : nullptr;
  // Where a shape has no pen or no brush, the stock null objects are selected so the DC's previous
  // pen or brush cannot draw.
  HGDIOBJ oldPen = ::SelectObject(dc, pen ? static_cast<HGDIOBJ>(pen) : ::GetStockObject(NULL_PEN));
  HGDIOBJ oldBrush = ::SelectObject(dc, brush ? static_cast<HGDIOBJ>(brush) : ::GetStockObject(NULL_BRUSH));
  // The bounding box of rectangles, ellipses, arcs and text, in canvas pixels.
  const RECT box{Scaled(shape.left), Scaled(shape.top), Scaled(shape.left + shape.width),
                 Scaled(shape.top + shape.height)};
  const std::vector<POINT> points = ScaledPoints(shape.points);
  const int count = static_cast<int>(points.size());
  // Without a pen GDI leaves out the right and bottom edges of a filled shape: one more pixel.
  const int open = pen ? 0 : 1;
  switch (shape.kind) {
    case art::ShapeKind::Lines:
      // Fewer than two points draw no line and fewer than three no polygon.
      if (count > 1) ::Polyline(dc, points.data(), count);
      break;
    case art::ShapeKind::Polygon:
      if (count > 2) ::Polygon(dc, points.data(), count);
      break;
    case art::ShapeKind::Rect: ::Rectangle(dc, box.left, box.top, box.right + open, box.bottom + open); break;
    // RoundRect takes the width and height of the corner ellipse, twice the corner radius.
    case art::ShapeKind::RoundedRect:
      ::RoundRect(dc, box.left, box.top, box.right + open, box.bottom + open, Scaled(2 * shape.radius),
                  Scaled(2 * shape.radius));
      break;
    case art::ShapeKind::Ellipse: ::Ellipse(dc, box.left, box.top, box.right + open, box.bottom + open); break;
    case art::ShapeKind::Arc: {
      // Counted counter-clockwise from three o'clock, as on a dial seen from the front.
      const POINT from = OnEllipse(box, shape.startDegrees);
      // A negative span runs clockwise from the start angle, chosen by the arc direction set next.
      const POINT to = OnEllipse(box, shape.startDegrees + shape.spanDegrees);
      ::SetArcDirection(dc, shape.spanDegrees >= 0 ? AD_COUNTERCLOCKWISE : AD_CLOCKWISE);
      ::Arc(dc, box.left, box.top, box.right, box.bottom, from.x, from.y, to.x, to.y);
      break;
    }
    case art::ShapeKind::Text: {
      // A negative height asks for characters of that many pixels, scaled like the rest of the
      // shape.
      HFONT font = ::CreateFontW(-Scaled(shape.pixelSize), 0, 0, 0, shape.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                                 FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                                 DEFAULT_PITCH | FF_SWISS, L"Arial");
      HGDIOBJ oldFont = ::SelectObject(dc, font);
      ::SetBkMode(dc, TRANSPARENT);
      ::SetTextColor(dc, InkColour(shape.stroke.ink, inks));
      RECT text = box;
      const std::wstring wide = ToWide(shape.text);
      ::DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &text,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      ::SelectObject(dc, oldFont);
      ::DeleteObject(font);
      break;
    }
  }
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
  // The pen and brush are deleted only once they are no longer selected into the DC.
  if (pen) ::DeleteObject(pen);
  if (brush) ::DeleteObject(brush);
}

void DrawPicture(HDC dc, const art::Picture& picture, const art::Inks& inks) {
  for (const art::Shape& shape : picture) DrawShape(dc, shape, inks);
}

// --- the emblem and the logo ---

// The shield with its V and bolt filling the square at (left, top) of `side`, in picture pixels.
void DrawEmblem(Canvas& canvas, double left, double top, double side) {
  // The shield's shading runs along the diagonal from its top-left to its bottom-right corner, so
  // it is laid pixel by pixel; the rounded corners are cut by the circles at their centres.
  const double radius = art::kEmblemCornerRadius * side;
  // The square's edges in canvas pixels; r is the corner radius in canvas pixels too.
  const int x0 = Scaled(left), y0 = Scaled(top), x1 = Scaled(left + side), y1 = Scaled(top + side);
  const double r = radius * kScale;
  std::uint32_t* pixels = canvas.Pixels();
  ::GdiFlush();
  // Pixels outside the canvas are skipped, so a square reaching past an edge is clipped there.
  for (int y = std::max(0, y0); y < std::min(canvas.Height(), y1); ++y) {
    for (int x = std::max(0, x0); x < std::min(canvas.Width(), x1); ++x) {
      const double px = x + 0.5, py = y + 0.5;
      // The nearest point of the square shrunk by r on every side; only a pixel in a corner region
      // lies farther than r from it.
      const double cx = std::clamp(px, x0 + r, x1 - r), cy = std::clamp(py, y0 + r, y1 - r);
      // A corner pixel at (x0 + 0.5, y0 + 0.5) is about r times the square root of 2 from (x0 + r,
      // y0 + r), so it is left as background and shows through.
      if ((px - cx) * (px - cx) + (py - cy) * (py - cy) > r * r) continue;
      // t runs from 0 at the top-left corner to 1 at the bottom-right, rising equally along x and
      // y.
      const double t = std::clamp(((px - x0) + (py - y0)) / ((x1 - x0) + (y1 - y0)), 0.0, 1.0);
      auto mix = [t](int from, int to) { return static_cast<std::uint32_t>(std::lround(from + (to - from) * t)); };
      // The pixel is written whole, replacing the background, so it is the same on both canvases
      // and comes out opaque.
      pixels[y * canvas.Width() + x] = (mix(art::kEmblemBlue.red, art::kEmblemNavy.red) << 16) |
                                       (mix(art::kEmblemBlue.green, art::kEmblemNavy.green) << 8) |
                                       mix(art::kEmblemBlue.blue, art::kEmblemNavy.blue);
    }
  }
  HDC dc = canvas.Dc();
  // The emblem's points are fractions of the side, placed in the square and scaled to canvas
  // pixels.
  auto placed = [&](auto& points) {
    std::vector<POINT> result;
    for (const art::Point& point : points)
      result.push_back({Scaled(left + point.x * side), Scaled(top + point.y * side)});
    return result;
  };
  const std::vector<POINT> vee = placed(art::kEmblemVee);
  // The V is filled white with no outline.
  HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(NULL_PEN));
  HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(WHITE_BRUSH));
  ::Polygon(dc, vee.data(), static_cast<int>(vee.size()));
  const std::vector<POINT> bolt = placed(art::kEmblemBolt);
  // The bolt's outline width is a fraction of the side, so it grows with the emblem.
  HPEN outline = PenOf(ColourRef(art::kEmblemNavy), art::kEmblemBoltOutline * side,
                       PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE | PS_JOIN_BEVEL);
  HBRUSH fill = ::CreateSolidBrush(ColourRef(art::kEmblemBoltFill));
  ::SelectObject(dc, outline);
  ::SelectObject(dc, fill);
  ::Polygon(dc, bolt.data(), static_cast<int>(bolt.size()));
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
  ::DeleteObject(outline);
  ::DeleteObject(fill);
}

// A negative height asks for characters of that many pixels.
HFONT BoldArial(int pixelSize) {
  return ::CreateFontW(-pixelSize, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Arial");
}

// A line of the logo's text in bold Arial with extra space after each letter, centred in the
// text's room with its baseline at `baseline`.
void DrawLogoLine(HDC dc, int left, int top, const char* line, HFONT font, double spacing, art::Colour colour,
                  double baseline) {
  const std::wstring text = ToWide(line);
  HGDIOBJ oldFont = ::SelectObject(dc, font);
  // The extra space is set before measuring so that the measured width includes it.
  const int extra = static_cast<int>(std::lround(spacing));
  ::SetTextCharacterExtra(dc, extra);
  SIZE size{};
  ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  ::SetTextAlign(dc, TA_LEFT | TA_BASELINE);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ColourRef(colour));
  // Centred by the measured width within the text's room, in the units the DC is drawing in.
  const double x = art::kLogoTextLeft + (art::kLogoTextWidth - size.cx) / 2;
  ::TextOutW(dc, left + static_cast<int>(std::lround(x)), top + static_cast<int>(std::lround(baseline)), text.c_str(),
             static_cast<int>(text.size()));
  ::SetTextCharacterExtra(dc, 0);
  ::SetTextAlign(dc, TA_LEFT | TA_TOP);
  ::SelectObject(dc, oldFont);
}

// The largest bold size at which the name fits the text's room.
int NameSize(HDC dc) {
  const std::wstring name = ToWide(art::kLogoName);
  const int extra = static_cast<int>(std::lround(art::kLogoNameLetterSpacing));
  int size = art::kLogoNameLargestPixelSize;
  // Tries each size from the largest down and stops at the first that fits; if none does, the loop
  // ends at the smallest size, which is returned without being measured.
  for (; size > art::kLogoNameSmallestPixelSize; --size) {
    HFONT font = BoldArial(size);
    HGDIOBJ old = ::SelectObject(dc, font);
    ::SetTextCharacterExtra(dc, extra);
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, name.c_str(), static_cast<int>(name.size()), &extent);
    ::SetTextCharacterExtra(dc, 0);
    ::SelectObject(dc, old);
    ::DeleteObject(font);
    // The width is measured with the letter spacing included.
    if (extent.cx <= art::kLogoTextWidth) break;
  }
  return size;
}

}  // namespace

bool HasButtonPicture(TButtonKind kind, TGlyph glyph) { return art::ButtonGlyph(kind, glyph).has_value(); }

void DrawButtonPicture(HDC dc, int left, int top, TButtonKind kind, TGlyph glyph, bool enabled, int size) {
  const std::optional<art::Glyph> found = art::ButtonGlyph(kind, glyph);
  // Nothing is drawn for a combination with no glyph or for a size of zero or less.
  if (!found || size <= 0) return;
  // Disabled buttons swap the glyph's own inks for the shared disabled ones.
  const art::Inks inks = enabled ? found->inks : art::DisabledInks();
  // The shapes are laid out for art::kGlyphSize; at another size the drawing is scaled as it is
  // drawn, so that its lines stay sharp.
  const double factor = static_cast<double>(size) / art::kGlyphSize;
  Blend(dc, left, top,
        RenderWithAlpha(size, size,
                        [&](Canvas& canvas) {
                          ::SetGraphicsMode(canvas.Dc(), GM_ADVANCED);
                          // The transform multiplies every canvas coordinate by the factor: a size
                          // twice art::kGlyphSize doubles them. SetWorldTransform only works in
                          // GM_ADVANCED.
                          const XFORM scaled{static_cast<FLOAT>(factor), 0, 0, static_cast<FLOAT>(factor), 0, 0};
                          ::SetWorldTransform(canvas.Dc(), &scaled);
                          DrawPicture(canvas.Dc(), found->picture, inks);
                        }),
        size, size);
}

SIZE LogoSize(int dpi) {
  // The logo's design width and height passed through the DPI's scale.
  const DpiScale scale(dpi);
  return {scale.Length(art::kLogoWidth), scale.Length(art::kLogoHeight)};
}

void DrawLogo(HDC dc, int left, int top, int dpi) {
  const DpiScale scale(dpi);
  const SIZE size = LogoSize(dpi);
  const double factor = scale.Factor();
  // The emblem does not depend on what lies beneath it: drawn once per DPI, laid over at every
  // painting.
  static std::map<int, std::vector<std::uint32_t>> emblems;
  // Emblems are kept for the life of the program, one per DPI; a new DPI renders and adds one.
  auto emblem = emblems.find(scale.Dpi());
  if (emblem == emblems.end()) {
    // The emblem is rendered on a canvas the size of the whole logo, its position scaled by the
    // DPI's factor, so it blends at the logo's own top-left corner.
    emblem = emblems
                 .emplace(scale.Dpi(), RenderWithAlpha(size.cx, size.cy,
                                                       [factor](Canvas& canvas) {
                                                         DrawEmblem(canvas, art::kLogoEmblemLeft * factor,
                                                                    art::kLogoEmblemTop * factor,
                                                                    art::kLogoEmblemSide * factor);
                                                       }))
                 .first;
  }
  // Text drawn next goes over the emblem, since it is blended onto the DC first.
  Blend(dc, left, top, emblem->second, size.cx, size.cy);
  // The letters and the rule are laid out at the design's size and drawn through a transformation
  // to the DPI's: the system draws the letters at the size they come out at and smooths them
  // itself, so they stay sharp. The name's size depends on the font alone, so it is sought once.
  const int saved = ::SaveDC(dc);
  ::SetGraphicsMode(dc, GM_ADVANCED);
  const XFORM placed{static_cast<FLOAT>(factor), 0, 0, static_cast<FLOAT>(factor), static_cast<FLOAT>(left),
                     static_cast<FLOAT>(top)};
  ::SetWorldTransform(dc, &placed);
  // The transform already moves everything to (left, top), so the text and rule are laid out from
  // the origin.
  left = top = 0;
  // Measured on the first call only, through this DC with its transform set, so the fit is judged
  // in design units.
  static const int nameSize = NameSize(dc);
  HFONT name = BoldArial(nameSize);
  DrawLogoLine(dc, left, top, art::kLogoName, name, art::kLogoNameLetterSpacing, art::kLogoNameColour,
               art::kLogoNameBaseline);
  ::DeleteObject(name);
  // The rule spans the same horizontal room as the text, rounded to whole design pixels.
  RECT rule{left + static_cast<LONG>(std::lround(art::kLogoTextLeft)),
            top + static_cast<LONG>(std::lround(art::kLogoRuleTop)),
            left + static_cast<LONG>(std::lround(art::kLogoTextLeft + art::kLogoTextWidth)),
            top + static_cast<LONG>(std::lround(art::kLogoRuleTop + art::kLogoRuleHeight))};
  HBRUSH ruleBrush = ::CreateSolidBrush(ColourRef(art::kLogoRuleColour));
  ::FillRect(dc, &rule, ruleBrush);
  ::DeleteObject(ruleBrush);
  HFONT tag = BoldArial(art::kLogoTagPixelSize);
  DrawLogoLine(dc, left, top, art::kLogoTag, tag, art::kLogoTagLetterSpacing, art::kLogoTagColour,
               art::kLogoTagBaseline);
  ::DeleteObject(tag);
  ::RestoreDC(dc, saved);
}

HICON EmblemIcon(int size) {
  // The margin is a fraction of the icon's size, left clear on each side of the emblem.
  const double margin = art::kIconMargin * size;
  std::vector<std::uint32_t> pixels =
      RenderWithAlpha(size, size, [&](Canvas& canvas) { DrawEmblem(canvas, margin, margin, size - 2 * margin); });
  // Icons take colours not multiplied by their coverage.
  for (std::uint32_t& pixel : pixels) {
    const std::uint32_t alpha = pixel >> 24;
    // A transparent pixel would divide by zero and an opaque one is unchanged, so both are
    // skipped.
    if (alpha == 0 || alpha == 255) continue;
    // Dividing by coverage undoes the premultiplying: alpha 128 with a channel of 64 gives 64 *
    // 255 / 128 = 127.
    auto unmultiplied = [alpha](std::uint32_t channel) { return std::min<std::uint32_t>(255, channel * 255 / alpha); };
    pixel = (alpha << 24) | (unmultiplied((pixel >> 16) & 0xFF) << 16) | (unmultiplied((pixel >> 8) & 0xFF) << 8) |
            unmultiplied(pixel & 0xFF);
  }
  HBITMAP colour = BitmapOf(pixels, size, size);
  // A one-bit mask of the icon's size, handed to the system with the colour bitmap, which carries
  // the alpha.
  HBITMAP mask = ::CreateBitmap(size, size, 1, 1, nullptr);
  ICONINFO info{TRUE, 0, 0, mask, colour};
  // The bitmaps are deleted right after the call, so the icon does not depend on them.
  HICON icon = ::CreateIconIndirect(&info);
  ::DeleteObject(colour);
  ::DeleteObject(mask);
  return icon;
}

}  // namespace vxf::win32
