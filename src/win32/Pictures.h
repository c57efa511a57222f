// The program's pictures drawn with GDI: the buttons' small pictures, the maker's logo and the
// window's icon, from the same shapes the other windows draw.
#pragma once

#include <windows.h>

#include "art/Glyphs.h"
#include "forms/Controls.h"
#include "win32/DpiScale.h"

namespace vxf::win32 {

// Whether a button of this kind and glyph shows a picture.
bool HasButtonPicture(TButtonKind kind, TGlyph glyph);
// Draws it, `size` pixels square (art::kGlyphSize at the design's DPI), with its top-left corner
// at (left, top), greyed when disabled.
void DrawButtonPicture(HDC dc, int left, int top, TButtonKind kind, TGlyph glyph, bool enabled,
                       int size = art::kGlyphSize);

// The logo's size at a DPI; DrawLogo draws it at that size with its top-left corner at (left, top),
// every part of it drawn at that size rather than stretched.
SIZE LogoSize(int dpi = kDesignDpi);
void DrawLogo(HDC dc, int left, int top, int dpi = kDesignDpi);

// The emblem as an icon of size x size pixels; null when it cannot be made.
HICON EmblemIcon(int size);

}  // namespace vxf::win32
