#include "win32/Pictures.h"

namespace vxf::win32 {

// The pictures come from the shared shapes; until those are drawn here the buttons show their
// captions alone, the logo's frame stays empty and the window keeps the system's icon.
bool HasButtonPicture(TButtonKind, TGlyph) { return false; }

void DrawButtonPicture(HDC, int, int, TButtonKind, TGlyph, bool) {}

SIZE LogoSize() { return {361, 87}; }

void DrawLogo(HDC, int, int) {}

HICON EmblemIcon(int) { return nullptr; }

}  // namespace vxf::win32
