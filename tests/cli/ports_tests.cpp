// `ports` on a machine with serial adapters plugged in (a /dev and /sys the test builds): the
// adapters no COM port maps, each with the port map line that names it by its stable name.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>

#include "CliTestSupport.h"
#include "cli/Usage.h"
#include "support/FakeDeviceTree.h"

namespace vxf::cli::testing {
namespace {

using vxf::testing::kAcmById;
using vxf::testing::kFtdiById;
using vxf::testing::kUsb1ByPath;

class CliPortsTest : public CliSessionTest {
 protected:
  CliPortsTest() {
    environment.deviceRoot = dir.path() + "/machine";
    std::filesystem::create_directories(environment.configDirectory);
  }
  void MapPorts(const std::string& text) const { std::ofstream(PortMap()) << text; }
  std::string PortMap() const { return environment.configDirectory + "ports"; }
  // The lines after the nine COM lines.
  std::vector<std::string> AdapterLines() {
    EXPECT_EQ(Run({"ports"}), kExitSucceeded) << err.str();
    std::vector<std::string> lines = LinesOf(out.str());
    EXPECT_GE(lines.size(), 11u) << out.str();
    // They follow the map's line and the ports' lines, however many ports there are.
    auto first = std::find_if(lines.begin(), lines.end(),
                              [](const std::string& line) { return line.starts_with("Serial adapters"); });
    return std::vector<std::string>(first, lines.end());
  }
};

TEST_F(CliPortsTest, AdaptersNoPortMapsAreNamedByTheirStableNamesWithTheLineToAdd) {
  vxf::testing::BuildFakeDeviceTree(environment.deviceRoot);
  // COM1 names the modem adapter by its by-id name, COM2 the last adapter by its device.
  MapPorts(std::string("COM1=") + kAcmById + "\nCOM2=/dev/ttyUSB10\nCOM4=/dev/ttyS3\n");
  const std::vector<std::string> expected = {
      "Serial adapters that no COM port maps; to use one, add its line to " + PortMap() + ":",
      "  /dev/ttyUSB0: USB 0403:6001, FTDI FT232R USB UART, serial A1B2C3",
      std::string("    COM3=") + kFtdiById,
      "  /dev/ttyUSB1: no USB details in sysfs",
      std::string("    COM5=") + kUsb1ByPath,
  };
  EXPECT_EQ(AdapterLines(), expected);
}

// COM1 to COM9 taken: the adapters are offered the numbers above them.
TEST_F(CliPortsTest, WithComOneToNineMappedTheAdaptersAreOfferedThePortsAboveNine) {
  vxf::testing::BuildFakeDeviceTree(environment.deviceRoot);
  std::string map;
  for (int port = 1; port <= 9; ++port)
    map += "COM" + std::to_string(port) + "=/dev/ttyS" + std::to_string(port) + "\n";
  MapPorts(map);
  std::vector<std::string> lines = AdapterLines();
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], "Serial adapters that no COM port maps; to use one, add its line to " + PortMap() + ":");
  EXPECT_EQ(lines[2], std::string("    COM10=") + kAcmById);
}

TEST_F(CliPortsTest, WithEveryComPortMappedTheLineIsOneToPutInPlaceOfAnother) {
  vxf::testing::BuildFakeDeviceTree(environment.deviceRoot);
  std::string map;
  for (int port = 1; port <= 256; ++port)
    map += "COM" + std::to_string(port) + "=/dev/ttyS" + std::to_string(port) + "\n";
  MapPorts(map);
  std::vector<std::string> lines = AdapterLines();
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], "Serial adapters that no COM port maps; to use one, add its line to " + PortMap() +
                          " (in place of a line there for COMn):");
  EXPECT_EQ(lines[2], std::string("    COMn=") + kAcmById);
}

TEST_F(CliPortsTest, WithoutAdaptersItSaysWhereItLooked) {
  std::filesystem::create_directories(environment.deviceRoot + "/dev");
  EXPECT_EQ(AdapterLines(), std::vector<std::string>{"Serial adapters that no COM port maps: none (looked in "
                                                     "/dev/serial/by-id, /dev/ttyUSB*, /dev/ttyACM*)"});
}

}  // namespace
}  // namespace vxf::cli::testing
