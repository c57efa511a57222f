// `ports` on Windows: COM n is the system's own port, so there is no map to show; every serial
// port the system has is listed, whatever its number, with what Device Manager says of it, and
// tried with the driver the jobs use, so that "can be opened" here means a job can open it.
#include "cli/PortsCommand.h"

#include "cli/SystemSerialPorts.h"
#include "cli/win32/SerialPortRegistry.h"
#include "platform/win32/Win32CommDriver.h"
#include "platform/win32/Win32Loop.h"

namespace vxf::cli {

void ListPorts(Console& console, const std::string& /*configDirectory*/, const std::string& /*deviceRoot*/) {
  Win32Loop loop;
  Win32CommDriver driver(loop);
  auto verdict = [&driver](const SystemSerialPort& port) -> std::string {
    int id = driver.OpenComm(port.name, 1024, 1024);
    if (id < 0) return "cannot be opened: " + driver.LastErrorText();
    driver.CloseComm(id);
    return "can be opened";
  };
  for (const std::string& line : SystemPortLines(FindSystemSerialPorts(), verdict)) console.Line(line);
}

}  // namespace vxf::cli
