/*
 * Prints the `ports` listing. It reads the port map and reports the lines it could not parse. It
 * then opens each COM port through the same POSIX driver the jobs use, closes it at once, and
 * prints whether the open worked, with the driver's error text when it did not. Last, it lists
 * serial adapters under deviceRoot that no map entry leads to.
 */
#include "cli/PortsCommand.h"

#include <filesystem>
#include <set>
#include <vector>

#include "platform/ComPorts.h"
#include "platform/PollLoop.h"
#include "platform/PortMap.h"
#include "platform/PosixCommDriver.h"
#include "platform/SerialAdapters.h"

namespace vxf::cli {

namespace {

// The adapters no port map entry leads to, each offered the next COM number the map leaves free.
void ListUnmappedAdapters(Console& console, const PortMap& portMap, const PortMapEntries& entries,
                          const std::string& deviceRoot) {
  // Only entries whose path DeviceBehind resolves to a device go in here, so an entry that
  // resolves to nothing hides no adapter.
  std::set<std::string> mapped;
  for (const auto& [port, path] : entries.devices)
    if (std::string device = DeviceBehind(deviceRoot, path); !device.empty()) mapped.insert(device);
  std::vector<SerialAdapter> adapters;
  for (SerialAdapter& adapter : FindSerialAdapters(deviceRoot))
    if (!mapped.contains(adapter.device)) adapters.push_back(std::move(adapter));
  if (adapters.empty()) {
    console.Line(
        "Serial adapters that no COM port maps: none (looked in /dev/serial/by-id, /dev/ttyUSB*, "
        "/dev/ttyACM*)");
    return;
  }
  // Adapters and free numbers are paired in order. If two numbers are free and three adapters are
  // found, the third is offered COMn, and the heading asks for an existing line to be replaced.
  std::vector<int> freePorts;
  for (int port = 1; port <= kComPortCount; ++port)
    if (!entries.devices.contains(port)) freePorts.push_back(port);
  console.Line("Serial adapters that no COM port maps; to use one, add its line to " + portMap.FilePath() +
               (freePorts.size() < adapters.size() ? " (in place of a line there for COMn)" : "") + ":");
  for (std::size_t i = 0; i < adapters.size(); ++i) {
    const SerialAdapter& adapter = adapters[i];
    console.Line("  " + adapter.device + ": " + adapter.Description());
    std::string port = i < freePorts.size() ? std::to_string(freePorts[i]) : "n";
    console.Line("    COM" + port + "=" + adapter.MapName());
  }
}

}  // namespace

void ListPorts(Console& console, const std::string& configDirectory, const std::string& deviceRoot) {
  PortMap portMap(configDirectory);
  PortMapEntries entries = portMap.Read();
  // exists() with an error code does not throw; a path it cannot check counts as absent.
  std::error_code ignored;
  bool mapPresent = std::filesystem::exists(portMap.FilePath(), ignored);
  console.Line("Port map: " + portMap.FilePath() +
               (mapPresent ? "" : " (not there: every port is its built-in device)"));
  for (int line : entries.ignoredLines)
    console.Error(portMap.FilePath() + ": line " + std::to_string(line) +
                  " is not understood and is ignored (expected COMn=/path/to/device)");

  PollLoop loop;
  // The driver the jobs use, so that "can be opened" here means a job can open it too.
  PosixCommDriver driver(loop, portMap);
  // COM1 to COM9 always, each being a built-in port without an entry; above them, the mapped ones.
  std::vector<int> ports;
  for (int port = 1; port <= 9; ++port) ports.push_back(port);
  for (const auto& [port, device] : entries.devices)
    if (port > 9) ports.push_back(port);
  for (int port : ports) {
    bool mapped = entries.devices.contains(port);
    std::string device = mapped ? entries.devices.at(port) : BuiltInDevicePath(port);
    std::string line = "COM" + std::to_string(port) + " = " + device + (mapped ? " (port map)" : " (built in)");
    // A negative id means the open failed; LastErrorText is read right after it, before any other
    // driver call.
    int id = driver.OpenComm("COM" + std::to_string(port), 1024, 1024);
    if (id >= 0) {
      driver.CloseComm(id);
      console.Line(line + ": can be opened");
    } else {
      console.Line(line + ": cannot be opened: " + driver.LastErrorText());
    }
  }
  ListUnmappedAdapters(console, portMap, entries, deviceRoot);
}

}  // namespace vxf::cli
