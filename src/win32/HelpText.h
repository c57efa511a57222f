// The help pages as plain text for the help window on Windows: the pages' simple HTML
// (paragraphs, lists, bold, italic, preformatted text) laid out as lines.
#pragma once

#include <string>
#include <string_view>

#include "app/HelpTopics.h"

namespace vxf::win32 {

// Paragraphs become lines with an empty line between them, list items lines led by a bullet;
// the text's own line breaks become spaces except inside <pre>. Lines end with "\r\n".
std::string PlainTextOfHtml(std::string_view html);
// The page's title, an empty line and its text.
std::string HelpPageText(const HelpPage& page);

}  // namespace vxf::win32
