// The small pictures on the buttons (art/Glyphs.h) as icons: each in two states, the normal
// colours and the greyed one the button shows while disabled.
#pragma once

#include <QIcon>

#include "art/Glyphs.h"
#include "forms/Controls.h"

namespace vxf::gui {

using art::kGlyphSize;
using art::StandardCaption;

// The picture for a button: the glyph of a custom button, the kind's own for the standard kinds.
// Null for a custom button without a glyph.
QIcon ButtonIcon(TButtonKind kind, TGlyph glyph);

}  // namespace vxf::gui
