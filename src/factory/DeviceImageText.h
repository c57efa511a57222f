// Splits the text of a device image file into its lines, as the build reads the files it embeds.
// The maker's files and our stand-ins may end their lines in CR LF, LF or CR alone; a 0x1A byte
// (the old end-of-file mark) ends the text, and blank lines after the last record are dropped.
// Blank lines among the records are kept, so that the checker reports them at their place.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vxf {

std::vector<std::string> SplitImageLines(std::string_view fileText);

}  // namespace vxf
