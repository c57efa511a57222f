// The program's pictures drawn with GDI: the buttons' small pictures, the maker's logo and the
// window's icon, from the same shapes the other windows draw.
#pragma once

#include <windows.h>

#include "forms/Controls.h"

namespace vxf::win32 {

// Whether a button of this kind and glyph shows a picture.
bool HasButtonPicture(TButtonKind kind, TGlyph glyph);
// Draws it, art::kGlyphSize square, with its top-left corner at (left, top), greyed when disabled.
void DrawButtonPicture(HDC dc, int left, int top, TButtonKind kind, TGlyph glyph, bool enabled);

// The logo's design size; DrawLogo draws it at that size with its top-left corner at (left, top).
SIZE LogoSize();
void DrawLogo(HDC dc, int left, int top);

// The emblem as an icon of size x size pixels; null when it cannot be made.
HICON EmblemIcon(int size);

}  // namespace vxf::win32
