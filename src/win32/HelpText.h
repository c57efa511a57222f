// The help pages for the help window on Windows: the pages' simple HTML (paragraphs, lists, bold,
// italic, preformatted text, links to other pages) as rich text for the system's rich edit box, or
// as plain lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/HelpTopics.h"

namespace vxf::win32 {

// Paragraphs become lines with an empty line between them, list items lines led by a bullet;
// the text's own line breaks become spaces except inside <pre>. Lines end with "\r\n".
std::string PlainTextOfHtml(std::string_view html);
// The page's title, an empty line and its text.
std::string HelpPageText(const HelpPage& page);

// The same as rich text (RTF): bold and italic kept, the title large and bold, list items led by
// a bullet, preformatted text in Courier New; characters outside ASCII as RTF's \\u escapes.
// A link (<a href="help:N">) is blue and underlined in kLinkColour.
std::string RtfOfHtml(std::string_view html);
std::string HelpPageRtf(const HelpPage& page);

// The colour of a link's text (0x00BBGGRR, as a COLORREF).
inline constexpr unsigned kLinkColour = 0x00CC3300;

// A link to another page: the page's context and the link's text as the page shows it.
struct HelpLink {
  int Context = 0;
  std::string Text;
};
// The links of a page's HTML in their order; links to anything but a page ("help:N") are not
// links here.
std::vector<HelpLink> HelpLinksOfHtml(std::string_view html);

}  // namespace vxf::win32
