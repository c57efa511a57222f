// The small pictures on the buttons, drawn here: each in two states, the normal colours and the
// greyed one the button shows while disabled.
#pragma once

#include <QIcon>

#include "forms/Controls.h"

namespace vxf::gui {

inline constexpr int kGlyphSize = 16;

// The picture for a button: the glyph of a custom button, the kind's own for the standard kinds.
// Null for a custom button without a glyph.
QIcon ButtonIcon(TButtonKind kind, TGlyph glyph);

// The caption a standard kind shows when the form gives it none.
const char* StandardCaption(TButtonKind kind);

}  // namespace vxf::gui
