// Text from outside shown safely: what is escaped, what passes, and that showing twice changes
// nothing more.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/ShownText.h"

namespace vxf {
namespace {

struct Case {
  std::string text;
  std::string escaped;  // LineEnds::Escaped
  std::string kept;     // LineEnds::Kept
};

TEST(ShownTextTest, ControlAndDirectionCharactersAreWrittenOutAndTheRestPasses) {
  const std::vector<Case> cases = {
      {"ERASE ERROR: 00A0", "ERASE ERROR: 00A0", "ERASE ERROR: 00A0"},
      {" !~\\x41 back\\slash", " !~\\x41 back\\slash", " !~\\x41 back\\slash"},
      {"", "", ""},
      {"SEND BLOCK\r", "SEND BLOCK\\x0D", "SEND BLOCK\r"},
      {"a\r\nb\n", "a\\x0D\\x0Ab\\x0A", "a\r\nb\n"},
      {"\x1B[2Jcleared", "\\x1B[2Jcleared", "\\x1B[2Jcleared"},
      {"\x1B]0;owned\x07", "\\x1B]0;owned\\x07", "\\x1B]0;owned\\x07"},
      {"ok\b\b\x7Fno", "ok\\x08\\x08\\x7Fno", "ok\\x08\\x08\\x7Fno"},
      {std::string("a\0b", 3) + "\t\x1F", "a\\x00b\\x09\\x1F", "a\\x00b\\x09\\x1F"},
      // C1 controls: as UTF-8 characters (C2 9B is CSI) and as bytes of a text that is not UTF-8.
      {"\xC2\x9B"
       "2J \xC2\x80",
       "\\x9B2J \\x80", "\\x9B2J \\x80"},
      {"\x9B"
       "2J \x85 \x80\x9F",
       "\\x9B2J \\x85 \\x80\\x9F", "\\x9B2J \\x85 \\x80\\x9F"},
      // Bidirectional controls, each one of the set, and their neighbours that are not.
      {"abc\xE2\x80\xAE"
       "fdp.exe",
       "abc\\u202Efdp.exe", "abc\\u202Efdp.exe"},
      {"\xE2\x80\xAA\xE2\x80\xAD\xE2\x81\xA6\xE2\x81\xA9\xE2\x80\x8E\xE2\x80\x8F\xD8\x9C",
       "\\u202A\\u202D\\u2066\\u2069\\u200E\\u200F\\u061C", "\\u202A\\u202D\\u2066\\u2069\\u200E\\u200F\\u061C"},
      {"\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xAA\xE2\x80\x8D", "\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xAA\xE2\x80\x8D",
       "\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xAA\xE2\x80\x8D"},
      // Other characters pass, whether UTF-8 or bytes of another encoding.
      {"Gr\xC3\xBC\xC3\x9F"
       "e \xE2\x82\xAC \xF0\x9F\x98\x80",
       "Gr\xC3\xBC\xC3\x9F"
       "e \xE2\x82\xAC \xF0\x9F\x98\x80",
       "Gr\xC3\xBC\xC3\x9F"
       "e \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"\xA0\xE9\xFF\xB5\xD5", "\xA0\xE9\xFF\xB5\xD5", "\xA0\xE9\xFF\xB5\xD5"},
      // A cut or overlong sequence is bytes, not a character: its C1-range bytes are written out.
      {"\xE2\x80", "\xE2\\x80", "\xE2\\x80"},
      {"\xC0\x9B", "\xC0\\x9B", "\xC0\\x9B"},
      {"\xE0\x80\xAE", "\xE0\\x80\xAE", "\xE0\\x80\xAE"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShownText(c.text), c.escaped) << c.text;
    EXPECT_EQ(ShownText(c.text, LineEnds::Kept), c.kept) << c.text;
    // Shown once is shown for good: a front end that shows it again changes nothing.
    EXPECT_EQ(ShownText(c.escaped), c.escaped) << c.text;
    EXPECT_EQ(ShownText(c.kept, LineEnds::Kept), c.kept) << c.text;
  }
}

}  // namespace
}  // namespace vxf
