// The text of --help: every command and option in it, and its advice about ports and files in
// the words of the system it runs on.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "cli/Usage.h"
#include "support/PlatformTexts.h"

namespace vxf::cli {
namespace {

TEST(Usage, NamesEveryCommandAndOption) {
  const std::string text = UsageText();
  for (std::string_view words : {"convert FILE", "upload --port N FILE", "factory --port N", "ports", "--port N",
                                 "--baud R", "--capture", "--app-dir DIR", "--stall-timeout S", "--json",
                                 "--record FILE", "--simulate", "--sim-OPTION", "--version", "Exit status:"})
    EXPECT_NE(text.find(words), std::string::npos) << words;
}

TEST(Usage, PortAndFileAdviceNamesThisSystemsThings) {
  const std::string text = UsageText();
#ifdef _WIN32
  const std::string_view mentions[] = {"Device Manager", "Ports (COM & LPT)", "%LOCALAPPDATA%\\vxfflash\\",
                                       "%APPDATA%\\vxfflash\\", "DIR\\COMn-unit\\"};
#else
  const std::string_view mentions[] = {"no COM port maps", "/dev/serial/by-id", "~/.local/state/vxfflash/", "DIR/COMn/",
                                       "vxfflash-unit --help"};
#endif
  for (std::string_view words : mentions) EXPECT_NE(text.find(words), std::string::npos) << words;
  for (std::string_view words : vxf::testing::kOtherSystemsWords)
    EXPECT_EQ(text.find(words), std::string::npos) << words;
}

}  // namespace
}  // namespace vxf::cli
