/*
 * Tests ParsePortMap, which reads "COMn=path" lines into a map from port number to device path and
 * records the 1-based numbers of lines it could not use. It also tests PortMap, which re-reads the
 * "ports" file in its config directory on every lookup. When a port has no entry, PortMap gives
 * /dev/ttyS with the number minus one.
 */
#include <gtest/gtest.h>

#include "platform/PortMap.h"
#include "support/TempDir.h"

namespace vxf {
namespace {

// ignoredLines holds 1-based line numbers; blank and comment-only lines are not listed.
struct ParseCase {
  const char* name;
  const char* text;
  std::map<int, std::string> devices;
  std::vector<int> ignoredLines;
};

TEST(PortMap, ParsesEntriesCommentsAndBlanks) {
  // Blanks around parts, lowercase letters and a trailing CR are accepted, and a later duplicate
  // wins. Numbers count only from 1 to 256, and a "#" right after "=" starts a comment, leaving no
  // path, so that line is ignored.
  const ParseCase cases[] = {
      {"empty", "", {}, {}},
      {"one entry", "COM3=/dev/ttyUSB0\n", {{3, "/dev/ttyUSB0"}}, {}},
      {"no final newline", "COM1=/dev/ttyACM0", {{1, "/dev/ttyACM0"}}, {}},
      {"comments and blank lines", "# adapters\n\n   \nCOM2=/dev/ttyUSB1  # the grey one\n", {{2, "/dev/ttyUSB1"}}, {}},
      {"blanks and letter case", "  com 4 =  /dev/serial/by-id/usb-x  \r\n", {{4, "/dev/serial/by-id/usb-x"}}, {}},
      {"later line wins", "COM3=/dev/a\nCOM3=/dev/b\n", {{3, "/dev/b"}}, {}},
      {"several ports", "COM1=/dev/a\nCOM9=/dev/i\n", {{1, "/dev/a"}, {9, "/dev/i"}}, {}},
      {"numbers past nine are kept", "COM12=/dev/l\n", {{12, "/dev/l"}}, {}},
      {"up to 256", "COM256=/dev/z\nCOM257=/dev/y\nCOM1000=/dev/x\n", {{256, "/dev/z"}}, {2, 3}},
      {"not understood lines",
       "COM=/dev/a\nCOM0=/dev/b\nCOMx=/dev/c\nCOM5\nCOM6=\nLPT1=/dev/lp0\n/dev/ttyS0\nCOM7=/dev/g\n",
       {{7, "/dev/g"}},
       {1, 2, 3, 4, 5, 6, 7}},
      {"a comment hides the path", "COM3=#/dev/a\n", {}, {1}},
  };
  for (const auto& c : cases) {
    PortMapEntries entries = ParsePortMap(c.text);
    EXPECT_EQ(entries.devices, c.devices) << c.name;
    EXPECT_EQ(entries.ignoredLines, c.ignoredLines) << c.name;
  }
}

TEST(PortMap, APortWithoutAnEntryIsTheBuiltInSerialPort) {
  testing::TempDir config;
  PortMap map(config.path() + "/");
  EXPECT_EQ(map.FilePath(), config.path() + "/ports");
  // The fallback is the port number minus one: COM1 gives ttyS0 and COM9 gives ttyS8.
  EXPECT_EQ(map.DevicePath(1), "/dev/ttyS0");
  EXPECT_EQ(map.DevicePath(9), "/dev/ttyS8");
  // The file is written after the map was built and is still used, so nothing is read at
  // construction.
  config.Write("ports", "COM2=/dev/ttyUSB0\n");
  EXPECT_EQ(map.DevicePath(2), "/dev/ttyUSB0");
  EXPECT_EQ(map.DevicePath(3), "/dev/ttyS2");
}

// Rewriting the file between lookups changes the answer with no reload call.
TEST(PortMap, AnEditedFileAppliesAtTheNextLookUp) {
  testing::TempDir config;
  PortMap map(config.path() + "/");
  config.Write("ports", "COM3=/dev/ttyUSB0\n");
  EXPECT_EQ(map.DevicePath(3), "/dev/ttyUSB0");
  config.Write("ports", "COM3=/dev/ttyUSB1\n");
  EXPECT_EQ(map.DevicePath(3), "/dev/ttyUSB1");
}

}  // namespace
}  // namespace vxf
