// The serial devices plugged into this machine that the port map can name: USB adapters under
// /dev/serial/by-id (the stable names udev gives them), /dev/ttyUSB* and /dev/ttyACM*, each with
// what sysfs tells of it (USB vendor and product, their names, the serial number).
#pragma once

#include <string>
#include <vector>

namespace vxf {

struct SerialAdapter {
  std::string device;      // /dev/ttyUSB0
  std::string stableName;  // /dev/serial/by-id/... (else by-path); empty when udev gave none
  std::string vendorId, productId, manufacturer, product, serial;  // empty when sysfs has none

  // The name to write in the port map: the stable name, which stays the same whichever order
  // adapters are plugged in; the device itself only when there is no other.
  const std::string& MapName() const { return stableName.empty() ? device : stableName; }
  // "USB 0403:6001, FTDI FT232R USB UART, serial A1B2C3", as much of it as is known.
  std::string Description() const;
};

// rootDirectory is "/" on a real machine, or a tree holding dev/ and sys/ as a test builds it;
// symbolic links are followed inside it. Paths in the result are as seen from that root. Sorted
// by device, ttyUSB2 before ttyUSB10.
std::vector<SerialAdapter> FindSerialAdapters(const std::string& rootDirectory);

// The path `path` leads to after every symbolic link in it, inside rootDirectory; empty when it
// leads to nothing there. Tells whether a port map entry names an adapter.
std::string DeviceBehind(const std::string& rootDirectory, const std::string& path);

}  // namespace vxf
