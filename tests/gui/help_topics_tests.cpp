// The help pages: one for every context number a panel sets, each with its own title and words.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/HelpTopics.h"

namespace vxf {
namespace {

struct PageCase {
  int context;
  std::vector<std::string> mentions;  // what the technician must find on that page
};

TEST(HelpTopics, EveryContextOfThePanelsHasItsPage) {
  const PageCase table[] = {
      {1, {"Com Port", "Baud Rate", "Software Upload", "Factory Bootstrap Upload", "Cable Detail", "Capture"}},
      {3, {"Port did not open", "dialout", "~/.config/vxfflash/ports", "COM3=/dev/ttyUSB0", "Choose File"}},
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

TEST(HelpTopics, NumbersWithoutAPageFindNothing) {
  for (int context : {0, 2, 6, 8, 10, -1}) EXPECT_EQ(FindHelpPage(context), nullptr) << context;
}

}  // namespace
}  // namespace vxf
