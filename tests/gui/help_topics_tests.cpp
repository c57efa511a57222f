// The help pages: one for every context number a panel sets, each with its own title and words,
// and the advice in them about this system's ports and files.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/HelpTopics.h"
#include "support/PlatformTexts.h"

namespace vxf {
namespace {

struct PageCase {
  int context;
  std::vector<std::string> mentions;  // what the technician must find on that page
};

TEST(HelpTopics, EveryContextOfThePanelsHasItsPage) {
  const PageCase table[] = {
      {1, {"Com Port", "Baud Rate", "Software Upload", "Factory Bootstrap Upload", "Cable Detail", "Capture"}},
      {3, {"Port did not open", "vxfflash-cli ports", "Choose File"}},
      {4, {".vxf", ".bin", ".h86", ".mcs", "blocks", "must be OFF", "Start Upload"}},
      {5, {"checksum", "Upload failed", "Repeat Upload", "Go Back to Start"}},
      {9, {"Velmora", "JP1", "JP2", "19200", "Proceed", "Sending Loader 1"}},
  };
  std::set<std::string_view> titles;
  for (const PageCase& row : table) {
    SCOPED_TRACE(row.context);
    const HelpPage* page = FindHelpPage(row.context);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Context, row.context);
    EXPECT_TRUE(titles.insert(page->Title).second) << "titles must tell the pages apart";
    for (const std::string& words : row.mentions) EXPECT_NE(page->Body.find(words), std::string_view::npos) << words;
  }
  EXPECT_EQ(AllHelpPages().size(), std::size(table));
}

// Where the capture log goes and how a port that does not open is put right: the system's own
// places and tools, and nothing of the other system's.
TEST(HelpTopics, PortAndFileAdviceNamesThisSystemsThings) {
  const PageCase table[] = {
#ifdef _WIN32
      {1, {"Capture.txt in the program's folder", "%LOCALAPPDATA%\\vxfflash\\"}},
      {3, {"Device Manager", "Ports (COM &amp; LPT)", "USB Serial Port (COM3)", "Com 1 to Com 256", "Port in use"}},
#else
      {1, {"Capture.txt in the program's folder", "~/.local/state/vxfflash/"}},
      {3,
       {"dialout", "~/.config/vxfflash/ports", "$XDG_CONFIG_HOME/vxfflash/ports", "Com 1 is /dev/ttyS0",
        "COM3=/dev/serial/by-id/", "/dev/ttyUSB0", "Port in use"}},
#endif
  };
  for (const PageCase& row : table) {
    SCOPED_TRACE(row.context);
    const HelpPage* page = FindHelpPage(row.context);
    ASSERT_NE(page, nullptr);
    for (const std::string& words : row.mentions) EXPECT_NE(page->Body.find(words), std::string_view::npos) << words;
  }
  for (const HelpPage& page : AllHelpPages())
    for (std::string_view words : testing::kOtherSystemsWords)
      EXPECT_EQ(page.Body.find(words), std::string_view::npos) << page.Context << ": " << words;
}

TEST(HelpTopics, NumbersWithoutAPageFindNothing) {
  for (int context : {0, 2, 6, 8, 10, -1}) EXPECT_EQ(FindHelpPage(context), nullptr) << context;
}

}  // namespace
}  // namespace vxf
