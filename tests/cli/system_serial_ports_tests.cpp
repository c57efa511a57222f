// What `ports` on Windows makes of the system's serial ports: the identity of a USB adapter from
// its device's instance IDs, the friendly name, the order and the lines. The devices here stand in
// for adapters as Windows shows them (Wine has no USB devices).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/SystemSerialPorts.h"

namespace vxf::cli {
namespace {

// Each case gives a port's own instance ID and its parent's, and the expected vendor, product and
// serial. As the cases require, the IDs come from the port's own instance (USB's `&` form or a
// vendor bus's `+` form) or else from a USB parent. The serial is empty when the instance contains
// `&`, which marks one the system made up, or when the device is a composite function (`MI_`); a
// parent's serial is taken only from a USB device with the same IDs.
TEST(SystemSerialPortsTest, AUsbAdaptersIdentityComesFromItsInstanceIdOrItsParents) {
  struct Case {
    const char* what;
    const char* instanceId;
    const char* parentInstanceId;
    UsbIdentity expected;
  };
  const Case cases[] = {
      {"a USB device with its serial number",
       "USB\\VID_0403&PID_6001\\A1B2C3",
       "USB\\ROOT_HUB30\\4&2A0B9E1C&0&0",
       {"0403", "6001", "A1B2C3"}},
      {"letter case as written", "usb\\vid_10c4&pid_ea60\\0001", "", {"10c4", "ea60", "0001"}},
      {"an instance the system made up: no serial number, not the hub's",
       "USB\\VID_067B&PID_2303\\5&2F5D9E1&0&3",
       "USB\\VID_8087&PID_0024\\5&1A2B3C4D&0&1",
       {"067B", "2303", ""}},
      {"a composite device's function takes its parent's serial number",
       "USB\\VID_2341&PID_8036&MI_00\\6&3A1F2B4C&0&0000",
       "USB\\VID_2341&PID_8036\\75735303",
       {"2341", "8036", "75735303"}},
      {"a composite device without a serial number",
       "USB\\VID_2341&PID_8036&MI_00\\6&3A1F2B4C&0&0000",
       "USB\\VID_2341&PID_8036\\5&1B2C3D4E&0&2",
       {"2341", "8036", ""}},
      {"a function's own instance is never its serial number",
       "USB\\VID_2341&PID_8036&MI_02\\7573",
       "",
       {"2341", "8036", ""}},
      {"a vendor's bus: the USB device above it tells the serial number",
       "FTDIBUS\\VID_0403+PID_6015+DN01ABCDA\\0000",
       "USB\\VID_0403&PID_6015\\DN01ABCD",
       {"0403", "6015", "DN01ABCD"}},
      {"a vendor's bus whose instance is no serial number",
       "FTDIBUS\\VID_0403+PID_6015+DN01ABCDA\\0000",
       "",
       {"0403", "6015", ""}},
      {"a device of its own bus under a USB device",
       "VENDORSER\\PORT\\0",
       "USB\\VID_1A86&PID_7523\\5&16C7&0&4",
       {"1A86", "7523", ""}},
      {"a built-in port", "ACPI\\PNP0501\\1", "ACPI\\PNP0A03\\0", {"", "", ""}},
      {"an identifier that is not four hexadecimal digits", "USB\\VID_04G3&PID_6001\\A1B2C3", "", {"", "", ""}},
      {"too few digits", "USB\\VID_403&PID_6001\\A1B2C3", "", {"", "", ""}},
      {"no instance", "USB\\VID_0403&PID_6001", "", {"0403", "6001", ""}},
      {"nothing known", "", "", {"", "", ""}},
  };
  // The three fields are checked apart, so a failure names the field, and `c.what` names the case.
  for (const Case& c : cases) {
    UsbIdentity identity = UsbIdentityOf(c.instanceId, c.parentInstanceId);
    EXPECT_EQ(identity.vendorId, c.expected.vendorId) << c.what;
    EXPECT_EQ(identity.productId, c.expected.productId) << c.what;
    EXPECT_EQ(identity.serial, c.expected.serial) << c.what;
  }
}

// Only `COM` in either case followed by decimal digits yields a number, for example "com12" gives
// 12 and "COM256" gives 256. A leading zero ("COM01"), zero itself, trailing letters, a prefix or
// another device class give 0, so 0 means "no COM number".
TEST(SystemSerialPortsTest, APortsNumberIsReadFromItsNameAlone) {
  const std::pair<const char*, int> cases[] = {{"COM1", 1}, {"com12", 12}, {"COM256", 256}, {"COM0", 0},  {"COM01", 0},
                                               {"COM", 0},  {"COM1a", 0},  {"LPT1", 0},     {"CNCA0", 0}, {"XCOM1", 0}};
  for (const auto& [name, number] : cases) EXPECT_EQ(SystemComNumber(name), number) << name;
}

// The friendly name loses its trailing "(COMn)" only when n is this port's own number, compared
// without case ("(com3)" for COM3). A known USB identity is appended as "USB vvvv:pppp", with ",
// serial s" only when a serial is known. Without a friendly name the kernel device stands in, then
// the identity alone, then a fixed phrase.
TEST(SystemSerialPortsTest, ThePortsDescriptionIsItsFriendlyNameWithoutThePortAndTheUsbDevice) {
  struct Case {
    SystemSerialPort port;
    const char* expected;
  };
  const Case cases[] = {
      {{"COM12", "\\Device\\VCP0", "USB Serial Port (COM12)", "USB\\VID_0403&PID_6001\\A1B2C3", ""},
       "USB Serial Port (USB 0403:6001, serial A1B2C3)"},
      {{"COM3", "\\Device\\Serial2", "Prolific USB-to-Serial Comm Port (com3)", "USB\\VID_067B&PID_2303\\5&2F5&0&3",
        ""},
       "Prolific USB-to-Serial Comm Port (USB 067B:2303)"},
      {{"COM1", "\\Device\\Serial0", "Communications Port (COM1)", "ACPI\\PNP0501\\1", ""}, "Communications Port"},
      // A name that tells another port is not cut: it is what Device Manager shows.
      {{"COM4", "\\Device\\Serial3", "Communications Port (COM1)", "", ""}, "Communications Port (COM1)"},
      {{"COM5", "\\Device\\Serial4", "Virtual port", "", ""}, "Virtual port"},
      {{"COM12", "\\Device\\Serial11", "", "", ""}, "\\Device\\Serial11"},
      {{"COM7", "\\Device\\VCP1", "", "USB\\VID_0403&PID_6001\\A1B2C3", ""},
       "\\Device\\VCP1 (USB 0403:6001, serial A1B2C3)"},
      {{"COM7", "", "", "USB\\VID_0403&PID_6001\\A1B2C3", ""}, "USB 0403:6001, serial A1B2C3"},
      {{"COM8", "", "", "", ""}, "no details from the system"},
  };
  for (const Case& c : cases) EXPECT_EQ(PortDescription(c.port), c.expected) << c.port.friendlyName;
}

// Registry entries and Device Manager entries are joined by name without regard to case, so
// "com10" meets "COM10".
TEST(SystemSerialPortsTest, TheRegistrysPortsAndDeviceManagersAreJoinedByNameInTheOrderOfTheirNumbers) {
  std::vector<SystemSerialPort> registry = {
      {"COM12", "\\Device\\Serial11", "", "", ""}, {"CNCA0", "\\Device\\com0com10", "", "", ""},
      {"COM2", "\\Device\\VCP0", "", "", ""},      {"COM10", "\\Device\\Serial9", "", "", ""},
      {"COM1", "\\Device\\Serial0", "", "", ""},
  };
  // COM2's device carries both a vendor-bus instance and its USB parent, so the joined port can
  // still show the serial that only the parent holds.
  std::vector<SystemSerialPort> devices = {
      {"COM2", "", "USB Serial Port (COM2)", "FTDIBUS\\VID_0403+PID_6001+A1B2C3A\\0000",
       "USB\\VID_0403&PID_6001\\A1B2C3"},
      {"LPT1", "", "Printer Port (LPT1)", "ACPI\\PNP0400\\0", ""},
      {"COM7", "", "USB-SERIAL CH340 (COM7)", "USB\\VID_1A86&PID_7523\\5&16C7&0&4", ""},
      {"com10", "", "Communications Port (COM10)", "ACPI\\PNP0501\\2", ""},
  };
  // The expected order sorts by COM number, not by text: COM10 comes after COM7, and CNCA0, which
  // has no number, goes last. COM7, known only to Device Manager, is kept with an empty kernel
  // device, while LPT1, found only there and not a COM port, is dropped.
  std::vector<SystemSerialPort> ports = JoinSystemPorts(registry, devices);
  std::vector<std::string> names;
  for (const SystemSerialPort& port : ports) names.push_back(port.name);
  EXPECT_EQ(names, (std::vector<std::string>{"COM1", "COM2", "COM7", "COM10", "COM12", "CNCA0"}));
  ASSERT_EQ(ports.size(), 6u);
  EXPECT_EQ(ports[1].kernelDevice, "\\Device\\VCP0");
  EXPECT_EQ(PortDescription(ports[1]), "USB Serial Port (USB 0403:6001, serial A1B2C3)");
  EXPECT_EQ(ports[2].kernelDevice, "");
  EXPECT_EQ(PortDescription(ports[2]), "USB-SERIAL CH340 (USB 1A86:7523)");
  EXPECT_EQ(ports[3].kernelDevice, "\\Device\\Serial9");
  // COM10's ACPI device gives a friendly name with no USB part, and its "(COM10)" suffix is cut.
  EXPECT_EQ(PortDescription(ports[3]), "Communications Port");
  // COM12 has no device entry, so its description falls back to the registry's kernel device.
  EXPECT_EQ(PortDescription(ports[4]), "\\Device\\Serial11");
}

// The list opens with a header line, then gives one line per port in the form "NAME = description:
// verdict".
TEST(SystemSerialPortsTest, EachPortIsOneLineWithItsVerdictAndWithoutPortsTheLineSaysWhereToLook) {
  std::vector<SystemSerialPort> ports = {
      {"COM3", "\\Device\\VCP0", "USB Serial Port (COM3)", "USB\\VID_0403&PID_6001\\A1B2C3", ""},
      {"COM12", "\\Device\\Serial11", "", "", ""},
  };
  // Records which ports the verdict callback was asked about, to check it runs once per port and
  // in list order.
  std::vector<std::string> tried;
  auto verdict = [&tried](const SystemSerialPort& port) {
    tried.push_back(port.name);
    return port.name == "COM3" ? std::string("can be opened") : std::string("cannot be opened: in use");
  };
  EXPECT_EQ(SystemPortLines(ports, verdict),
            (std::vector<std::string>{"This computer's serial ports (Device Manager, Ports (COM & LPT)):",
                                      "COM3 = USB Serial Port (USB 0403:6001, serial A1B2C3): can be opened",
                                      "COM12 = \\Device\\Serial11: cannot be opened: in use"}));
  EXPECT_EQ(tried, (std::vector<std::string>{"COM3", "COM12"}));

  // Cleared so the empty-list check below sees only calls made for that list.
  tried.clear();
  // With no ports the header itself carries the advice, and `verdict` must never be called.
  EXPECT_EQ(SystemPortLines({}, verdict),
            std::vector<std::string>{"This computer's serial ports (Device Manager, Ports (COM & LPT)): none; connect "
                                     "the adapter, and look there for the COM number it was given"});
  EXPECT_TRUE(tried.empty());
}

}  // namespace
}  // namespace vxf::cli
