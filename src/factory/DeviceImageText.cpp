/*
 * Cuts the image text into lines in one pass, treating CR LF, LF and CR alone each as one line
 * end.
 */
#include "factory/DeviceImageText.h"

namespace vxf {

std::vector<std::string> SplitImageLines(std::string_view fileText) {
  constexpr char kEndOfFile = '\x1A';
  // With no 0x1A byte, find returns npos and substr(0, npos) keeps the whole text.
  fileText = fileText.substr(0, fileText.find(kEndOfFile));
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < fileText.size()) {
    std::size_t end = fileText.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = fileText.size();
    lines.emplace_back(fileText.substr(start, end - start));
    start = end;
    // A CR right before an LF makes one line end, so "A\r\nB" gives two lines and no blank one
    // between them.
    if (start < fileText.size() && fileText[start] == '\r') ++start;
    if (start < fileText.size() && fileText[start] == '\n') ++start;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace vxf
