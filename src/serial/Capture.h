// Pure pieces of the capture log, tested directly.
#pragma once

#include <string>
#include <string_view>

namespace vxf {

// The readable form of a capture line: the first four LFs and six CRs made visible, and the
// factory-mode replies replaced by words.
std::string TidyCaptureText(std::string_view text);

}  // namespace vxf
