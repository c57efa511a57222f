/*
 * Picks the driver code and the operator's text for a failed port open from its errno, naming the
 * device and, for a COM port, its number.
 */
#include "platform/OpenFailure.h"

#include <cerrno>
#include <cstring>

#include "serial/CommDriver.h"

namespace vxf {

OpenFailure DescribeOpenFailure(int error, const std::string& device, int port, const std::string& portMapPath,
                                const std::string& deviceGroup, const PortHolder& holder) {
  // A device opened by its path has no COM number and no map entry to fix.
  const std::string com = "COM " + std::to_string(port);
  // Port 3 on /dev/ttyUSB0 is named "/dev/ttyUSB0 (COM 3)"; with port 0 only the device path
  // appears.
  const std::string which = port > 0 ? device + " (" + com + ")" : device;
  const std::string remap = port > 0 ? "map " + com + " to its device in " + portMapPath : "check the device's path";
  // Only this case gives IE_OPEN; the holder is named only when its pid is known, as in "another
  // program (process 812)".
  if (error == EBUSY || error == EWOULDBLOCK) {
    std::string program = "another program";
    if (holder.pid > 0)
      program += " (" + (holder.name.empty() ? "" : holder.name + ", ") + "process " + std::to_string(holder.pid) + ")";
    return {IE_OPEN, which + " is in use by " + program + ": close that program, then try again"};
  }
  switch (error) {
    case ENOENT: return {IE_HARDWARE, which + " does not exist: connect the adapter, or " + remap};
    case ENODEV:
    case ENXIO:
    case EIO: return {IE_HARDWARE, "There is no serial port behind " + which + ": connect the adapter, or " + remap};
    case EACCES:
    case EPERM:
      return {IE_HARDWARE, "No permission to open " + which + ": add your user to the " + deviceGroup +
                               " group (sudo usermod -aG " + deviceGroup + " $USER), then log in again"};
    case ENOTTY: return {IE_HARDWARE, which + " is not a serial port: " + remap};
    // Any other errno is shown by its strerror text, with the same remapping advice.
    default:
      return {IE_HARDWARE, which + " cannot be opened (" + std::strerror(error) + "): check the adapter, or " + remap};
  }
}

}  // namespace vxf
