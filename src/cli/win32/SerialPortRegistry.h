// The serial ports Windows has: its registry of serial ports (HKLM\HARDWARE\DEVICEMAP\SERIALCOMM,
// every port a driver has made, whatever its number) and Device Manager's Ports class through
// SetupAPI (the friendly name, and the instance IDs that tell a USB adapter's identity). Kept
// apart from the comm driver: this file's <windows.h> clashes with the driver's names.
#pragma once

#include <vector>

#include "cli/SystemSerialPorts.h"

namespace vxf::cli {

// The ports of the registry and of the Ports class, joined (JoinSystemPorts). Where the system
// cannot be asked, fewer ports.
std::vector<SystemSerialPort> FindSystemSerialPorts();

}  // namespace vxf::cli
