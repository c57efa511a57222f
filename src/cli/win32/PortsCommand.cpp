// `ports` on Windows: COM 1 to 9 are the system's own ports, so there is no map to show; each
// is tried with the driver the jobs use, so that "can be opened" here means a job can open it.
#include "cli/PortsCommand.h"

#include "platform/win32/Win32CommDriver.h"
#include "platform/win32/Win32Loop.h"

namespace vxf::cli {

void ListPorts(Console& console, const std::string& /*configDirectory*/, const std::string& /*deviceRoot*/) {
  console.Line("COM 1 to COM 9 are this computer's own serial ports (Device Manager, Ports)");
  Win32Loop loop;
  Win32CommDriver driver(loop);
  for (int port = 1; port <= 9; ++port) {
    std::string name = "COM" + std::to_string(port);
    int id = driver.OpenComm(name, 1024, 1024);
    if (id >= 0) {
      driver.CloseComm(id);
      console.Line(name + ": can be opened");
    } else {
      console.Line(name + ": cannot be opened: " + driver.LastErrorText());
    }
  }
}

}  // namespace vxf::cli
