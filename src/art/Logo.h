// The maker's logo: the emblem (art/Emblem.h) at the left, the name "VELMORA" beside it with a red
// rule beneath and the line "COMMUNICATIONS" under that. Laid out here in pixels of its design
// size; the name is set in the largest bold size that fits its room, which a binding measures with
// its own fonts.
#pragma once

#include "art/Shapes.h"

namespace vxf::art {

// The size the logo is designed for; it fills a picture frame of this size exactly.
inline constexpr int kLogoWidth = 361;
inline constexpr int kLogoHeight = 87;

// The emblem's square.
inline constexpr double kLogoEmblemLeft = 6, kLogoEmblemTop = 7, kLogoEmblemSide = 73;

// The room of the two lines of text, right of the emblem, with a margin at the logo's right edge;
// both lines are centred in it.
inline constexpr double kLogoTextLeft = kLogoEmblemLeft + kLogoEmblemSide + 14;
inline constexpr double kLogoTextWidth = kLogoWidth - kLogoTextLeft - 6;

inline constexpr const char* kLogoName = "VELMORA";
inline constexpr Colour kLogoNameColour{16, 42, 102};
inline constexpr int kLogoNameLargestPixelSize = 52;
inline constexpr int kLogoNameSmallestPixelSize = 9;
inline constexpr double kLogoNameLetterSpacing = 2.0;  // pixels added after each letter
inline constexpr double kLogoNameBaseline = 54;

// The rule under the name.
inline constexpr Colour kLogoRuleColour{200, 32, 44};
inline constexpr double kLogoRuleTop = kLogoNameBaseline + 6, kLogoRuleHeight = 3;

inline constexpr const char* kLogoTag = "COMMUNICATIONS";
inline constexpr Colour kLogoTagColour{70, 78, 96};
inline constexpr int kLogoTagPixelSize = 11;
inline constexpr double kLogoTagLetterSpacing = 4.2;
inline constexpr double kLogoTagBaseline = kLogoNameBaseline + 23;

}  // namespace vxf::art
