// What `ports` says of the serial ports Windows has: each port as the system's registry of serial
// ports and Device Manager know it, told in one line with whether it opens. The reading of the
// system (cli/win32/SerialPortRegistry) is apart; what is here only reads and writes text, so it
// is checked on any system with stand-in data, such as a USB adapter Wine cannot show.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vxf::cli {

// One serial port of the system, from its registry of serial ports and from the port's device.
struct SystemSerialPort {
  std::string name;              // "COM12", as the system names it
  std::string kernelDevice;      // "\Device\Serial11"; empty when only Device Manager knows the port
  std::string friendlyName;      // "USB Serial Port (COM12)"; empty without a device that says it
  std::string instanceId;        // the device's instance ID: "USB\VID_0403&PID_6001\A1B2C3"
  std::string parentInstanceId;  // the instance ID of the device it hangs from, where there is one
};

// A USB device's identity as its instance ID tells it; every field empty for anything else.
struct UsbIdentity {
  std::string vendorId, productId;  // four hexadecimal digits each, as the system writes them
  std::string serial;               // empty when the device has none the system took
};

// The identity of a port's device, from its own instance ID and its parent's. A USB device names
// itself USB\VID_vvvv&PID_pppp\SERIAL; the system makes up an instance (with '&' in it) for a
// device without a serial number, and a function of a composite device (&MI_nn) carries its
// parent's. A port that a vendor's driver puts on a bus of its own (FTDIBUS\VID_0403+PID_6001+...)
// hangs from the USB device, which tells the serial number.
UsbIdentity UsbIdentityOf(std::string_view instanceId, std::string_view parentInstanceId);

// The port's number in "COMn", in any letter case; 0 for a name that is not one.
int SystemComNumber(std::string_view name);

// The ports of the registry of serial ports and those of Device Manager's Ports class, joined by
// name (a port in both is one port, with the registry's kernel device and the device's details),
// in the order of their numbers: COM2 before COM10, other names after them.
std::vector<SystemSerialPort> JoinSystemPorts(std::vector<SystemSerialPort> registry,
                                              std::vector<SystemSerialPort> devices);

// "USB Serial Port (USB 0403:6001, serial A1B2C3)": the friendly name without the port's name
// that Windows puts after it, and what is known of the USB device; the kernel device when there
// is nothing else.
std::string PortDescription(const SystemSerialPort& port);

// The listing, one line each: a heading, then "COM12 = <description>: <verdict>" for each port.
// verdict tries the port and says whether it opens ("can be opened", "cannot be opened: ...").
std::vector<std::string> SystemPortLines(const std::vector<SystemSerialPort>& ports,
                                         const std::function<std::string(const SystemSerialPort&)>& verdict);

}  // namespace vxf::cli
