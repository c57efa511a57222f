/*
 * Builds the emblem as the text of an SVG document. The helpers print numbers with three decimals
 * and colours as #rrggbb, and EmblemSvg scales the unit-box shapes of Emblem.h into pixels inside
 * the icon margin. It writes the gradient first, since the rounded square refers to it by id, and
 * then the white vee and the outlined bolt, each drawn over the one before.
 */
#include "art/Emblem.h"

#include <cstdio>
#include <span>

namespace vxf::art {

namespace {

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

std::string Hex(Colour colour) {
  char text[8];
  // Eight bytes hold '#', six hex digits and the terminator, which fits exactly when each
  // component is 0–255, as every Emblem.h colour is.
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
  return text;
}

// Maps unit coordinates to pixels as left + x × side. At size 100 (margin 4, side 92) the vee's
// first point (0.16, 0.22) becomes "18.720,24.240".
std::string Points(std::span<const Point> points, double left, double top, double side) {
  std::string text;
  for (const Point& point : points) {
    if (!text.empty()) text += ' ';
    text += Number(left + point.x * side) + "," + Number(top + point.y * side);
  }
  return text;
}

}  // namespace

std::string EmblemSvg(int size) {
  // The margin is kIconMargin of the whole size, and side is what remains after a margin on both
  // edges.
  const double margin = kIconMargin * size, side = size - 2 * margin;
  const std::string s = std::to_string(size);
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + s + "\" height=\"" + s + "\" viewBox=\"0 0 " + s + " " +
         s + "\">\n";
  // userSpaceOnUse pins the gradient's ends to the square's top-left and bottom-right corners, in
  // pixels.
  svg += "  <defs>\n    <linearGradient id=\"shade\" gradientUnits=\"userSpaceOnUse\" x1=\"" + Number(margin) +
         "\" y1=\"" + Number(margin) + "\" x2=\"" + Number(margin + side) + "\" y2=\"" + Number(margin + side) +
         "\">\n";
  svg += "      <stop offset=\"0\" stop-color=\"" + Hex(kEmblemBlue) + "\"/>\n";
  svg += "      <stop offset=\"1\" stop-color=\"" + Hex(kEmblemNavy) + "\"/>\n    </linearGradient>\n  </defs>\n";
  const std::string radius = Number(kEmblemCornerRadius * side);
  svg += "  <rect x=\"" + Number(margin) + "\" y=\"" + Number(margin) + "\" width=\"" + Number(side) + "\" height=\"" +
         Number(side) + "\" rx=\"" + radius + "\" ry=\"" + radius + "\" fill=\"url(#shade)\"/>\n";
  svg += "  <polygon points=\"" + Points(kEmblemVee, margin, margin, side) + "\" fill=\"#ffffff\"/>\n";
  svg += "  <polygon points=\"" + Points(kEmblemBolt, margin, margin, side) + "\" fill=\"" + Hex(kEmblemBoltFill) +
         "\" stroke=\"" + Hex(kEmblemNavy) + "\" stroke-width=\"" + Number(kEmblemBoltOutline * side) +
         "\" stroke-linejoin=\"bevel\"/>\n";
  svg += "</svg>\n";
  return svg;
}

}  // namespace vxf::art
