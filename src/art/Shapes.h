// Pictures as plain shapes in their own coordinates: what a picture is, apart from how a window
// system paints it, so that every binding of the window draws the same thing with its own painter.
#pragma once

#include <string>
#include <vector>

namespace vxf::art {

struct Point {
  double x, y;
};

struct Colour {
  int red, green, blue;
};

// Which of a picture's colours a part takes; the picture's inks say what they are, so that one
// drawing serves for both the normal and the greyed state.
enum class Ink { None, Main, Accent, Outline, Light };

struct Inks {
  Colour main, accent, outline, light;
};

enum class Cap { Flat, Square, Round };
enum class Join { Miter, Bevel, Round };

struct Stroke {
  Ink ink = Ink::None;  // None: the shape has no outline
  double width = 1;
  Cap cap = Cap::Square;
  Join join = Join::Bevel;
};

enum class ShapeKind {
  Lines,        // an open line through `points`
  Polygon,      // a closed outline through `points`
  Rect,         // the box
  RoundedRect,  // the box with corners of `radius`
  Ellipse,      // the ellipse inside the box
  Arc,          // part of the ellipse inside the box: from `startDegrees` (0 is three o'clock),
                // `spanDegrees` counter-clockwise
  Text,         // `text` centred in the box, in Arial of `pixelSize`
};

struct Shape {
  ShapeKind kind = ShapeKind::Lines;
  Stroke stroke;         // for Text, the colour of the letters
  Ink fill = Ink::None;  // None: not filled (Lines and Arc never are)
  std::vector<Point> points;
  double left = 0, top = 0, width = 0, height = 0;
  double radius = 0;
  double startDegrees = 0, spanDegrees = 0;
  std::string text;
  double pixelSize = 0;
  bool bold = false;
};

// A picture is its shapes, drawn in order, each over the ones before.
using Picture = std::vector<Shape>;

}  // namespace vxf::art
