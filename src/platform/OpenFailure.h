// What the operator is told when a COM port cannot be opened, and the driver's code for it. The
// words name the device and the port and say what to do about it, since the usual causes (a
// missing adapter, a wrong port map, a user not in the serial devices' group, another program
// holding the port) are all the operator's to fix.
#pragma once

#include <string>

#include "platform/PortLock.h"

namespace vxf {

struct OpenFailure {
  int code = 0;  // IE_OPEN when another program holds the device, IE_HARDWARE otherwise
  std::string text;
};

// error is the errno of the open or of the set-up right after it; ENOTTY means the device is not
// a terminal, EBUSY or EWOULDBLOCK that another program holds it. deviceGroup is the group that
// owns the device (for the permission advice); portMapPath the port map file; port 0: a device
// opened by its path rather than as a COM port. holder is the
// program found holding the device, named in the text when its process ID is known.
OpenFailure DescribeOpenFailure(int error, const std::string& device, int port, const std::string& portMapPath,
                                const std::string& deviceGroup, const PortHolder& holder = {});

}  // namespace vxf
