// A machine's /dev and /sys as a test builds them under a directory of its own, laid out and
// linked as udev and the kernel do it, so that the search for serial adapters can be tried on
// adapters that are not there.
#pragma once

#include <string>

namespace vxf::testing {

// Under root:
//   ttyUSB0  an FTDI adapter (USB 0403:6001, serial A1B2C3) with its by-id name;
//   ttyACM0  a modem-class adapter (USB 2341:0043, no serial number) with its by-id name;
//   ttyUSB1  an adapter with no sysfs entry and only a by-path name (an absolute link);
//   ttyUSB10 an adapter with no stable name;
//   ttyS0 and a by-id link to a device that is gone, which are no adapters.
void BuildFakeDeviceTree(const std::string& root);

inline constexpr const char* kFtdiById = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0";
inline constexpr const char* kAcmById = "/dev/serial/by-id/usb-Arduino__www.arduino.cc__0043-if00";
inline constexpr const char* kUsb1ByPath = "/dev/serial/by-path/pci-0000:00:14.0-usb-0:4:1.0-port0";

}  // namespace vxf::testing
