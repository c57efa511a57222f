/*
 * Builds a fake /dev and /sys under a root directory out of plain files and symbolic links. File
 * and Link create the parent directories first, then write a file or make a link. UsbDevice writes
 * a USB device's attribute files, each value ended by a newline. BuildFakeDeviceTree lays out
 * device nodes, by-id and by-path names, and sysfs trees for a usb-serial adapter, a modem-class
 * adapter and a platform port.
 */
#include "support/FakeDeviceTree.h"

#include <filesystem>
#include <fstream>

namespace vxf::testing {

namespace fs = std::filesystem;

namespace {

void File(const fs::path& root, const std::string& path, const std::string& content = "") {
  fs::path file = root / path;
  fs::create_directories(file.parent_path());
  // The temporary stream closes at the end of the statement; empty content leaves an empty file.
  std::ofstream(file) << content;
}

void Link(const fs::path& root, const std::string& path, const std::string& target) {
  fs::path link = root / path;
  fs::create_directories(link.parent_path());
  // The target is stored as given, so a relative one resolves from the link's own directory;
  // making a link that already exists throws, so a root can be built only once.
  fs::create_symlink(target, link);
}

void UsbDevice(const fs::path& root, const std::string& directory, const std::string& vendor,
               const std::string& product, const std::string& manufacturer, const std::string& name,
               const std::string& serial) {
  File(root, directory + "/idVendor", vendor + "\n");
  File(root, directory + "/idProduct", product + "\n");
  File(root, directory + "/manufacturer", manufacturer + "\n");
  File(root, directory + "/product", name + "\n");
  // With no serial number the file is left out, as for ttyACM0.
  if (!serial.empty()) File(root, directory + "/serial", serial + "\n");
}

}  // namespace

void BuildFakeDeviceTree(const std::string& rootDirectory) {
  const fs::path root(rootDirectory);
  for (const char* device : {"dev/ttyUSB0", "dev/ttyACM0", "dev/ttyUSB1", "dev/ttyUSB10", "dev/ttyS0"})
    File(root, device);
  // Dropping the leading '/' keeps the path under root, since joining an absolute path would
  // replace root.
  Link(root, std::string(kFtdiById).substr(1), "../../ttyUSB0");
  Link(root, std::string(kAcmById).substr(1), "../../ttyACM0");
  // Nothing named ttyUSB7 is created, so this link dangles.
  Link(root, "dev/serial/by-id/usb-Gone_Adapter_0001-if00-port0", "../../ttyUSB7");
  // This target is absolute and is not joined to root, unlike the relative targets.
  Link(root, std::string(kUsb1ByPath).substr(1), "/dev/ttyUSB1");
  Link(root, "dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0", "../../ttyUSB0");

  // A usb-serial adapter: the tty's device is the port, below the interface, below the USB device.
  const std::string hub = "sys/devices/pci0000:00/0000:00:14.0/usb1";
  UsbDevice(root, hub + "/1-2", "0403", "6001", "FTDI", "FT232R USB UART", "A1B2C3");
  File(root, hub + "/1-2/1-2:1.0/bInterfaceNumber", "00\n");
  File(root, hub + "/1-2/1-2:1.0/ttyUSB0/port_number", "0\n");
  File(root, hub + "/1-2/1-2:1.0/ttyUSB0/tty/ttyUSB0/dev", "188:0\n");
  // From .../ttyUSB0/tty/ttyUSB0, three levels up is 1-2:1.0, so the link lands on the port
  // directory 1-2:1.0/ttyUSB0.
  Link(root, hub + "/1-2/1-2:1.0/ttyUSB0/tty/ttyUSB0/device", "../../../ttyUSB0");
  // Two levels up from sys/class/tty is sys, so the target continues with devices/.
  Link(root, "sys/class/tty/ttyUSB0", "../../devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/ttyUSB0/tty/ttyUSB0");
  // A modem-class adapter: the tty's device is the interface.
  UsbDevice(root, hub + "/1-3", "2341", "0043", "Arduino (www.arduino.cc)", "0043", "");
  File(root, hub + "/1-3/1-3:1.0/tty/ttyACM0/dev", "166:0\n");
  // Three levels up from .../1-3:1.0/tty/ttyACM0 is 1-3, so this lands on the interface 1-3:1.0.
  Link(root, hub + "/1-3/1-3:1.0/tty/ttyACM0/device", "../../../1-3:1.0");
  Link(root, "sys/class/tty/ttyACM0", "../../devices/pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0/tty/ttyACM0");
  // The built-in port: a platform device with no USB details.
  File(root, "sys/devices/platform/serial8250/tty/ttyS0/dev", "4:64\n");
  // Three levels up from serial8250/tty/ttyS0 is platform, landing on serial8250.
  Link(root, "sys/devices/platform/serial8250/tty/ttyS0/device", "../../../serial8250");
  Link(root, "sys/class/tty/ttyS0", "../../devices/platform/serial8250/tty/ttyS0");
}

}  // namespace vxf::testing
