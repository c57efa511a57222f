// The help pages for the help window on Windows: the pages' simple HTML (paragraphs, lists, bold,
// italic, preformatted text) as rich text for the system's rich edit box, or as plain lines.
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

// The same as rich text (RTF): bold and italic kept, the title large and bold, list items led by
// a bullet, preformatted text in Courier New; characters outside ASCII as RTF's \\u escapes.
std::string RtfOfHtml(std::string_view html);
std::string HelpPageRtf(const HelpPage& page);

}  // namespace vxf::win32
