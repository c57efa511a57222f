#include "cli/PortsCommand.h"

#include <filesystem>

#include "platform/PollLoop.h"
#include "platform/PortMap.h"
#include "platform/PosixCommDriver.h"

namespace vxf::cli {

void ListPorts(Console& console, const std::string& configDirectory) {
  PortMap portMap(configDirectory);
  PortMapEntries entries = portMap.Read();
  std::error_code ignored;
  bool mapPresent = std::filesystem::exists(portMap.FilePath(), ignored);
  console.Line("Port map: " + portMap.FilePath() + (mapPresent ? "" : " (not there: every port is its built-in device)"));
  for (int line : entries.ignoredLines)
    console.Error(portMap.FilePath() + ": line " + std::to_string(line) +
                  " is not understood and is ignored (expected COMn=/path/to/device)");

  PollLoop loop;
  // The driver the jobs use, so that "can be opened" here means a job can open it too.
  PosixCommDriver driver(loop, portMap);
  for (int port = 1; port <= 9; ++port) {
    bool mapped = entries.devices.contains(port);
    std::string device = mapped ? entries.devices.at(port) : BuiltInDevicePath(port);
    std::string line = "COM" + std::to_string(port) + " = " + device + (mapped ? " (port map)" : " (built in)");
    int id = driver.OpenComm("COM" + std::to_string(port), 1024, 1024);
    if (id >= 0) {
      driver.CloseComm(id);
      console.Line(line + ": can be opened");
    } else {
      console.Line(line + ": cannot be opened: " + driver.LastErrorText());
    }
  }
}

}  // namespace vxf::cli
