/*
 * Builds each button picture as shapes on the 16-unit grid and pairs it with its inks. Local
 * helpers fill in Shape fields for lines, polygons and boxed kinds, and each picture function
 * combines them in drawing order. ButtonGlyph chooses by button kind first, and only bkCustom
 * falls through to the glyph switch. Shapes name ink roles rather than colours, so the same
 * picture can be drawn in its own inks or in DisabledInks.
 */
#include "art/Glyphs.h"

#include <utility>

namespace vxf::art {

namespace {

Shape Line(Point from, Point to, Stroke stroke) {
  Shape shape;
  shape.kind = ShapeKind::Lines;
  shape.points = {from, to};
  shape.stroke = stroke;
  return shape;
}

Shape Lines(std::vector<Point> points, Stroke stroke) {
  Shape shape;
  shape.kind = ShapeKind::Lines;
  shape.points = std::move(points);
  shape.stroke = stroke;
  return shape;
}

Shape Polygon(std::vector<Point> points, Stroke stroke, Ink fill) {
  Shape shape;
  shape.kind = ShapeKind::Polygon;
  shape.points = std::move(points);
  shape.stroke = stroke;
  shape.fill = fill;
  return shape;
}

// Fills the box fields that Rect, RoundedRect, Ellipse, Arc and Text read. Callers set radius,
// angles or text on the result afterwards.
Shape Boxed(ShapeKind kind, double left, double top, double width, double height, Stroke stroke, Ink fill) {
  Shape shape;
  shape.kind = kind;
  shape.left = left;
  shape.top = top;
  shape.width = width;
  shape.height = height;
  shape.stroke = stroke;
  shape.fill = fill;
  return shape;
}

// A circle of `radius` round its centre.
Shape Dot(Point centre, double radius, Stroke stroke, Ink fill) {
  // For centre (5, 6) and radius 1, the box is left 4, top 5, 2 × 2.
  return Boxed(ShapeKind::Ellipse, centre.x - radius, centre.y - radius, 2 * radius, 2 * radius, stroke, fill);
}

// A default Stroke has ink None, so a shape given this stroke shows only its fill.
constexpr Stroke kNoStroke{};

Picture Close() {
  // Each diagonal is drawn twice, wide outline first and the narrower main line over it. This
  // leaves an outline rim of (4.2 − 2.4) / 2 = 0.9 units on each side.
  const Stroke wide{Ink::Outline, 4.2, Cap::Round}, narrow{Ink::Main, 2.4, Cap::Round};
  return {Line({4, 4}, {12, 12}, wide), Line({12, 4}, {4, 12}, wide), Line({4, 4}, {12, 12}, narrow),
          Line({12, 4}, {4, 12}, narrow)};
}

Picture Tick() {
  // Uses the same outline-then-core layering as Close, with one point list feeding both shapes.
  const std::vector<Point> tick{{2.5, 8.5}, {6.5, 12.5}, {13.5, 3.5}};
  return {Lines(tick, {Ink::Outline, 4.2, Cap::Round, Join::Round}),
          Lines(tick, {Ink::Main, 2.4, Cap::Round, Join::Round})};
}

// An arrow rising out of a tray: data going up into the unit.
Picture Upload() {
  const Stroke outline{Ink::Outline, 1};
  return {Boxed(ShapeKind::Rect, 1.5, 12.5, 13, 2.5, outline, Ink::Accent),
          Polygon({{8, 1}, {14, 7}, {10.5, 7}, {10.5, 11}, {5.5, 11}, {5.5, 7}, {2, 7}}, outline, Ink::Main)};
}

Picture Chip() {
  const Stroke outline{Ink::Outline, 1};
  Picture picture;
  // Pins sit at x 4.5, 6.8, 9.1 and 11.4 above and below the body. They are pushed before the body
  // so the body is painted over them.
  for (int i = 0; i < 4; ++i) {
    const double x = 4.5 + i * 2.3;
    picture.push_back(Line({x, 1}, {x, 3.5}, outline));
    picture.push_back(Line({x, 12.5}, {x, 15}, outline));
  }
  Shape body = Boxed(ShapeKind::RoundedRect, 2.5, 3.5, 11, 9, outline, Ink::Main);
  body.radius = 1.2;
  picture.push_back(body);
  picture.push_back(Dot({5, 6}, 1, kNoStroke, Ink::Light));
  return picture;
}

// Two arrows chasing each other round a circle.
Picture Repeat() {
  const Stroke arc{Ink::Main, 2, Cap::Flat};
  // The upper arc runs from 20° to 160° and the copy from 200° to 340°. The gaps near three and
  // nine o'clock hold the two arrowheads, which point down on the left and up on the right.
  Shape upper = Boxed(ShapeKind::Arc, 2.5, 2.5, 11, 11, arc, Ink::None);
  upper.startDegrees = 20;
  upper.spanDegrees = 140;
  Shape lower = upper;
  lower.startDegrees = 200;
  return {upper, lower, Polygon({{1, 8}, {6, 8}, {3.5, 11.5}}, kNoStroke, Ink::Main),
          Polygon({{15, 8}, {10, 8}, {12.5, 4.5}}, kNoStroke, Ink::Main)};
}

Picture Back() {
  return {Polygon({{1, 8}, {7.5, 2}, {7.5, 5.5}, {14.5, 5.5}, {14.5, 10.5}, {7.5, 10.5}, {7.5, 14}},
                  {Ink::Outline, 1, Cap::Square, Join::Miter}, Ink::Main)};
}

Picture Folder() {
  const Stroke outline{Ink::Outline, 1};
  return {Polygon({{1.5, 13.5}, {1.5, 3.5}, {6, 3.5}, {7.5, 5}, {13.5, 5}, {13.5, 13.5}}, outline, Ink::Accent),
          Polygon({{1.5, 13.5}, {3.5, 7.5}, {15.5, 7.5}, {13.5, 13.5}}, outline, Ink::Main)};
}

Picture Start() {
  return {Polygon({{4, 2}, {13.5, 8}, {4, 14}}, {Ink::Outline, 1, Cap::Square, Join::Round}, Ink::Main)};
}

// A page with lines of text being written.
Picture Capture() {
  Picture picture{Boxed(ShapeKind::Rect, 2.5, 1.5, 10, 13, {Ink::Outline, 1}, Ink::Light)};
  for (int i = 0; i < 4; ++i) picture.push_back(Line({4.5, 4.5 + i * 2.5}, {10.5, 4.5 + i * 2.5}, {Ink::Main, 1}));
  return picture;
}

// A connector shell with its pins and a lead.
Picture Cable() {
  Picture picture{Polygon({{1.5, 4.5}, {12.5, 4.5}, {11, 10.5}, {3, 10.5}}, {Ink::Outline, 1}, Ink::Accent)};
  for (int i = 0; i < 4; ++i) picture.push_back(Dot({4 + i * 2.2, 7}, 0.8, kNoStroke, Ink::Main));
  picture.push_back(Line({7, 10.5}, {7, 13}, {Ink::Main, 1.5}));
  picture.push_back(Line({7, 13}, {15, 13}, {Ink::Main, 1.5}));
  return picture;
}

Picture Help() {
  // For Text the stroke's ink colours the letters, so the mark takes Light. It is listed after the
  // circle so it is drawn on top.
  Shape mark = Boxed(ShapeKind::Text, 1, 1, 14, 14, {Ink::Light, 1}, Ink::None);
  mark.text = "?";
  mark.pixelSize = 12;
  mark.bold = true;
  return {Boxed(ShapeKind::Ellipse, 1, 1, 14, 14, {Ink::Outline, 1}, Ink::Main), mark};
}

constexpr Colour kWhite{255, 255, 255};
constexpr Colour kOutline{40, 40, 40};
// A slot whose ink no shape of that picture uses.
constexpr Colour kUnused{0, 0, 0};  // an ink the picture does not take

// Colours are listed in Inks order: main, accent, outline, light.
constexpr Inks kCross{{210, 40, 40}, kUnused, {120, 20, 20}, kUnused};
constexpr Inks kGreenTick{{30, 150, 40}, kUnused, {15, 80, 20}, kUnused};

}  // namespace

std::optional<Glyph> ButtonGlyph(TButtonKind kind, TGlyph glyph) {
  // The standard kinds ignore the glyph argument, and only bkCustom reaches the glyph switch,
  // where None yields no picture.
  switch (kind) {
    case TButtonKind::bkHelp: return Glyph{Help(), {{30, 90, 190}, kUnused, {20, 50, 120}, kWhite}};
    case TButtonKind::bkOK: return Glyph{Tick(), kGreenTick};
    case TButtonKind::bkCancel: return Glyph{Close(), kCross};
    case TButtonKind::bkCustom: break;
  }
  switch (glyph) {
    case TGlyph::Close: return Glyph{Close(), kCross};
    case TGlyph::Upload: return Glyph{Upload(), {{40, 110, 200}, {150, 150, 160}, kOutline, kUnused}};
    case TGlyph::Chip: return Glyph{Chip(), {{45, 45, 55}, kUnused, kOutline, {200, 200, 200}}};
    case TGlyph::Repeat: return Glyph{Repeat(), {{30, 130, 60}, kUnused, kOutline, kUnused}};
    case TGlyph::Back: return Glyph{Back(), {{40, 110, 200}, kUnused, {20, 50, 120}, kWhite}};
    case TGlyph::Proceed: return Glyph{Tick(), kGreenTick};
    case TGlyph::Folder: return Glyph{Folder(), {{240, 200, 70}, {210, 165, 40}, {120, 90, 20}, kUnused}};
    case TGlyph::Start: return Glyph{Start(), {{30, 160, 50}, kUnused, {15, 80, 20}, kUnused}};
    case TGlyph::Capture: return Glyph{Capture(), {{40, 110, 200}, kUnused, kOutline, kWhite}};
    case TGlyph::Cable: return Glyph{Cable(), {{40, 40, 40}, {170, 170, 180}, kOutline, kUnused}};
    case TGlyph::None: break;
  }
  return std::nullopt;
}

// Follows the same main, accent, outline, light order as every picture's inks, so any glyph can be
// greyed.
Inks DisabledInks() { return {{150, 150, 150}, {175, 175, 175}, {128, 128, 128}, {225, 225, 225}}; }

// bkCustom and any unlisted kind get an empty caption.
const char* StandardCaption(TButtonKind kind) {
  switch (kind) {
    case TButtonKind::bkHelp: return "&Help";
    case TButtonKind::bkOK: return "OK";
    case TButtonKind::bkCancel: return "Cancel";
    case TButtonKind::bkCustom: break;
  }
  return "";
}

}  // namespace vxf::art
