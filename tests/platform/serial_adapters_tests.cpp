// The search for serial adapters on a machine's /dev and /sys, built by the test.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/SerialAdapters.h"
#include "support/FakeDeviceTree.h"
#include "support/TempDir.h"

namespace vxf {
namespace {

using vxf::testing::kAcmById;
using vxf::testing::kFtdiById;
using vxf::testing::kUsb1ByPath;

// One adapter as the search should report it: its device node, the name to write in the port map
// and the text describing it.
struct Expected {
  const char* device;
  const char* mapName;
  const char* description;
};

TEST(SerialAdapters, EachAdapterIsFoundOnceByItsStableNameWithWhatSysfsTellsOfIt) {
  vxf::testing::TempDir dir;
  vxf::testing::BuildFakeDeviceTree(dir.path());
  // The order is the order FindSerialAdapters must return. ttyUSB10 has no stable link in the
  // tree, so its map name is the node itself.
  const Expected expected[] = {
      {"/dev/ttyACM0", kAcmById, "USB 2341:0043, Arduino (www.arduino.cc) 0043"},
      {"/dev/ttyUSB0", kFtdiById, "USB 0403:6001, FTDI FT232R USB UART, serial A1B2C3"},
      {"/dev/ttyUSB1", kUsb1ByPath, "no USB details in sysfs"},
      {"/dev/ttyUSB10", "/dev/ttyUSB10", "no USB details in sysfs"},
  };
  std::vector<SerialAdapter> adapters = FindSerialAdapters(dir.path());
  ASSERT_EQ(adapters.size(), std::size(expected));
  for (std::size_t i = 0; i < adapters.size(); ++i) {
    SCOPED_TRACE(expected[i].device);
    EXPECT_EQ(adapters[i].device, expected[i].device);
    EXPECT_EQ(adapters[i].MapName(), expected[i].mapName);
    EXPECT_EQ(adapters[i].Description(), expected[i].description);
  }
  // A serial number is filled only when sysfs gives one; otherwise it stays empty.
  EXPECT_EQ(adapters[1].serial, "A1B2C3");
  EXPECT_EQ(adapters[0].serial, "");
}

TEST(SerialAdapters, APathLeadsToItsDeviceThroughLinksInsideTheRoot) {
  vxf::testing::TempDir dir;
  vxf::testing::BuildFakeDeviceTree(dir.path());
  // Links are resolved against dir, not the real /dev, including absolute link targets and ".."
  // steps.
  EXPECT_EQ(DeviceBehind(dir.path(), kFtdiById), "/dev/ttyUSB0");
  EXPECT_EQ(DeviceBehind(dir.path(), kUsb1ByPath), "/dev/ttyUSB1");  // an absolute link stays inside
  EXPECT_EQ(DeviceBehind(dir.path(), "/dev/serial/by-id/../by-id/../../ttyACM0"), "/dev/ttyACM0");
  EXPECT_EQ(DeviceBehind(dir.path(), "/dev/ttyUSB10"), "/dev/ttyUSB10");
  // A dangling link, a node that does not exist and a link loop all yield "".
  EXPECT_EQ(DeviceBehind(dir.path(), "/dev/serial/by-id/usb-Gone_Adapter_0001-if00-port0"), "");
  EXPECT_EQ(DeviceBehind(dir.path(), "/dev/ttyUSB5"), "");
  std::filesystem::create_symlink("loop", dir.path() + "/dev/loop");
  EXPECT_EQ(DeviceBehind(dir.path(), "/dev/loop"), "");
}

TEST(SerialAdapters, AMachineWithoutAdaptersHasNone) {
  vxf::testing::TempDir dir;
  std::filesystem::create_directories(dir.path() + "/dev");
  std::filesystem::create_directories(dir.path() + "/sys/class/tty");
  EXPECT_TRUE(FindSerialAdapters(dir.path()).empty());
  // A root that does not exist gives an empty list rather than an error.
  EXPECT_TRUE(FindSerialAdapters(dir.path() + "/nothing-here").empty());
}

}  // namespace
}  // namespace vxf
