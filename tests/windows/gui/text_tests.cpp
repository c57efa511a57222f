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

TEST(HelpText, EveryPageBeginsWithItsTitleAndKeepsNoMarkup) {
  ASSERT_FALSE(AllHelpPages().empty());
  for (const HelpPage& page : AllHelpPages()) {
    const std::string text = HelpPageText(page);
    EXPECT_EQ(text.rfind(std::string(page.Title) + "\r\n\r\n", 0), 0u) << page.Title;
    EXPECT_EQ(text.find('<'), std::string::npos) << page.Title;
    EXPECT_GT(text.size(), page.Title.size() + 40) << page.Title;
  }
}

}  // namespace
}  // namespace vxf::win32
