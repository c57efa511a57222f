// Pure pieces of the capture log, tested directly.
#pragma once

#include <string>
#include <string_view>

namespace vxf {

// `text` cut to the 255 characters (ShortString::kCapacity) a capture line holds.
std::string CutCaptureText(std::string text);

// The readable form of a capture line: the first four LFs and six CRs made visible, and the
// factory-mode replies replaced by words. The text is cut to 255 characters before and after
// each replacement, so the result is never longer; line ends after the first four LFs and six
// CRs stay as they are.
std::string TidyCaptureText(std::string_view text);

}  // namespace vxf
