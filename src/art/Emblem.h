// The logo's emblem (a rounded shield with a white "V" rising into a flash) as plain shapes in
// units of its square box, so that each window binding's painter and the icon files draw the same thing.
#pragma once

#include <array>
#include <string>

#include "art/Shapes.h"

namespace vxf::art {

// The shield is shaded from kEmblemBlue at its top-left corner to kEmblemNavy at its bottom-right.
inline constexpr Colour kEmblemNavy{16, 42, 102};
inline constexpr Colour kEmblemBlue{34, 98, 196};
inline constexpr Colour kEmblemBoltFill{255, 196, 40};
// Both in units of the box's side: the logo draws the emblem 73 pixels wide with a corner radius of
// 14 and a 1.2-pixel outline around the bolt.
inline constexpr double kEmblemCornerRadius = 14.0 / 73.0;
inline constexpr double kEmblemBoltOutline = 1.2 / 73.0;

inline constexpr std::array<Point, 7> kEmblemVee{
    {{0.16, 0.22}, {0.32, 0.22}, {0.50, 0.64}, {0.68, 0.22}, {0.84, 0.22}, {0.58, 0.80}, {0.42, 0.80}}};
// The flash: a small bolt striking the right arm of the V, outlined in navy.
inline constexpr std::array<Point, 6> kEmblemBolt{
    {{0.80, 0.06}, {0.64, 0.36}, {0.74, 0.36}, {0.66, 0.56}, {0.90, 0.26}, {0.79, 0.26}}};

// The margin the icons leave around the emblem, in units of the icon's side.
inline constexpr double kIconMargin = 0.04;

// The emblem as an SVG document of `size` × `size` pixels (scalable), with the icons' margin.
std::string EmblemSvg(int size);

}  // namespace vxf::art
