// The small pictures on the buttons, as shapes on a 16 x 16 grid, each with its normal inks; a
// disabled button draws the same shapes in the greyed inks.
#pragma once

#include <optional>

#include "art/Shapes.h"
#include "forms/Controls.h"

namespace vxf::art {

inline constexpr int kGlyphSize = 16;

struct Glyph {
  Picture picture;
  Inks inks;
};

// The picture for a button: the glyph of a custom button, the kind's own for the standard kinds.
// Nothing for a custom button without a glyph.
std::optional<Glyph> ButtonGlyph(TButtonKind kind, TGlyph glyph);

// The inks of every glyph on a disabled button: greys, so that it reads as the same shape but
// clearly unavailable.
Inks DisabledInks();

// The caption a standard kind shows when the form gives it none.
const char* StandardCaption(TButtonKind kind);

}  // namespace vxf::art
