// The text conversions of the window on Windows: UTF-8 to the system's UTF-16 and back, and the
// help pages' HTML laid out as plain lines.
#include <gtest/gtest.h>

#include "app/HelpTopics.h"
#include "win32/HelpText.h"
#include "win32/WideText.h"

namespace vxf::win32 {
namespace {

TEST(WideText, ConvertsBothWaysOutsideAscii) {
  struct Case {
    std::string utf8;
    std::wstring utf16;
  };
  const Case cases[] = {
      {"", L""},
      {"COM1: 57600 baud", L"COM1: 57600 baud"},
      {"\xC3\x9C"
       "ber 5\xC2\xB0",
       L"\u00DCber 5\u00B0"},                                         // two-byte sequences
      {"\xE2\x82\xAC 12,50", L"\u20AC 12,50"},                        // three bytes
      {"\xF0\x9F\x94\x8C plug", std::wstring(L"\xD83D\xDD0C plug")},  // a surrogate pair
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToWide(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(ToUtf8(c.utf16), c.utf8) << c.utf8;
  }
}

TEST(WideText, ShowsABadByteAsAReplacementCharacterKeepingTheRest) {
  // A received line with a garbled byte keeps its other characters and its length.
  EXPECT_EQ(ToWide("OK\xFF!"), L"OK\uFFFD!");
}

TEST(HelpText, LaysOutParagraphsListsAndEntities) {
  struct Case {
    std::string_view html;
    std::string text;
  };
  const Case cases[] = {
      {"<p>One\nline.</p><p>Two</p>", "One line.\r\n\r\nTwo"},
      {"<p><b>Choose</b></p>\n<ul>\n<li>First\n item</li>\n<li>Second</li>\n</ul>",
       "Choose\r\n\r\n  \xE2\x80\xA2 First item\r\n  \xE2\x80\xA2 Second"},
      {"<p>A &amp; B &lt;Proceed&gt;</p>", "A & B <Proceed>"},
      {"<pre>COM1  38400\n  pin 2</pre>", "COM1  38400\r\n  pin 2"},
  };
  for (const Case& c : cases) EXPECT_EQ(PlainTextOfHtml(c.html), c.text) << c.html;
}

TEST(HelpText, TurnsTheMarkupIntoRichTextWithItsSpecialsEscaped) {
  struct Case {
    std::string_view html;
    std::string rtf;
  };
  const Case cases[] = {
      {"<p>Click <b>Proceed</b>,\n<i>then</i> wait.</p>", "\\pard Click {\\b Proceed}, {\\i then} wait.\\par\\par\n"},
      {"<ul>\n<li>One</li>\n</ul>", "\\pard\\li360\\fi-240 \\bullet  One\\par\n\\pard\\par\n"},
      {"a{b}\\c &amp; d", "a\\{b\\}\\\\c & d"},
      {"5\xC2\xB0 \xE2\x82\xAC \xF0\x9F\x94\x8C", "5\\u176? \\u8364? \\u-10179?\\u-8948?"},
      {"<pre>COM3=a\n  b</pre>", "\\pard{\\f1 COM3=a\\line\n  b}\\par\\par\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(RtfOfHtml(c.html), c.rtf) << c.html;
}

TEST(HelpText, LinksToPagesAreMarkedAndListedInTheirOrder) {
  const std::string_view html =
      "<p>See <a href=\"help:3\">Ports &amp; cables</a> and <a href=\"http://x\">this</a>, then "
      "<a href=\"help:12\"><b>Verify</b></a>.</p>";
  const std::vector<HelpLink> links = HelpLinksOfHtml(html);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].Context, 3);
  EXPECT_EQ(links[0].Text, "Ports & cables");
  EXPECT_EQ(links[1].Context, 12);
  EXPECT_EQ(links[1].Text, "Verify");
  // In the rich text a page's link is in the links' colour and underlined; another link is text.
  EXPECT_EQ(RtfOfHtml(html),
            "\\pard See {\\cf1\\ul Ports & cables} and this, then {\\cf1\\ul {\\b Verify}}.\\par\\par\n");
  EXPECT_NE(HelpPageRtf({1, "T", html}).find("{\\colortbl ;\\red0\\green51\\blue204;}"), std::string::npos);
  EXPECT_EQ(PlainTextOfHtml(html), "See Ports & cables and this, then Verify.");
}

TEST(HelpText, EveryPageBeginsWithItsTitleAndKeepsNoMarkup) {
  ASSERT_FALSE(AllHelpPages().empty());
  for (const HelpPage& page : AllHelpPages()) {
    const std::string text = HelpPageText(page);
    EXPECT_EQ(text.rfind(std::string(page.Title) + "\r\n\r\n", 0), 0u) << page.Title;
    EXPECT_EQ(text.find('<'), std::string::npos) << page.Title;
    EXPECT_GT(text.size(), page.Title.size() + 40) << page.Title;
    // Its rich text opens and closes every group it opens.
    const std::string rtf = HelpPageRtf(page);
    int depth = 0;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
      if (rtf[i] == '\\') {
        ++i;  // an escaped character or a control word's first letter
      } else if (rtf[i] == '{') {
        ++depth;
      } else if (rtf[i] == '}') {
        EXPECT_GT(depth--, 0) << page.Title;
      }
    }
    EXPECT_EQ(depth, 0) << page.Title;
  }
}

}  // namespace
}  // namespace vxf::win32
