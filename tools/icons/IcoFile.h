// A Windows icon file (.ico) holding one picture per size: the small sizes as 32-bit bitmaps with
// their transparency mask, which every version of Windows reads, and 256 px as PNG, as Windows
// itself stores its large icons.
#pragma once

#include <QByteArray>
#include <QImage>
#include <vector>

namespace vxf::icons {

// The icon file of square pictures from 1 to 256 px wide, in the order given; empty for a picture
// that is not square or too large.
QByteArray IcoFile(const std::vector<QImage>& pictures);

}  // namespace vxf::icons
