/*
 * Provides the text side of the port listing. It splits Windows instance IDs into USB vendor,
 * product and serial, reads COM numbers from names, and merges the registry's ports with Device
 * Manager's by case-insensitive name. It then sorts the merged ports by number and formats one
 * line per port. UsbIdentityOf falls back on the parent's ID when the port's own names no USB
 * device, and SystemPortLines calls the verdict callback once for each port it lists.
 */
#include "cli/SystemSerialPorts.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <tuple>

#include "codec/Hex.h"

namespace vxf::cli {

namespace {

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

bool StartsWithNoCase(std::string_view text, std::string_view start) {
  // Only text is uppercased, so start must be given in upper case.
  return text.size() >= start.size() && Upper(text.substr(0, start.size())) == start;
}

// The three fields of an instance ID: the bus that enumerated the device, the device's own ID on
// it, and the instance.
struct InstanceIdFields {
  std::string_view bus, device, instance;
};

InstanceIdFields FieldsOf(std::string_view instanceId) {
  InstanceIdFields fields;
  std::size_t first = instanceId.find('\\');
  fields.bus = instanceId.substr(0, first);
  // Without a backslash the whole ID is the bus, and device and instance stay empty.
  if (first == std::string_view::npos) return fields;
  std::string_view rest = instanceId.substr(first + 1);
  std::size_t second = rest.find('\\');
  fields.device = rest.substr(0, second);
  // The instance is everything after the second backslash, further backslashes included.
  if (second != std::string_view::npos) fields.instance = rest.substr(second + 1);
  return fields;
}

bool IsHexId(std::string_view digits) {
  // Exactly four characters, each of which HexDigitValue must accept.
  return digits.size() == 4 && std::all_of(digits.begin(), digits.end(), [](char c) { return HexDigitValue(c); });
}

struct ParsedId {
  UsbIdentity identity;
  bool function = false;  // one function of a composite device (&MI_nn)
};

// VID_vvvv, PID_pppp and MI_nn among the device ID's parts, which USB separates by '&' and some
// vendors' buses by '+'; a USB device's serial number is its instance unless the system made that
// up.
ParsedId Parse(std::string_view instanceId) {
  ParsedId parsed;
  InstanceIdFields fields = FieldsOf(instanceId);
  std::string vendor, product;
  std::string_view rest = fields.device;
  while (!rest.empty()) {
    // Parts split on either separator: "VID_0403+PID_6001+A1B2C3" yields VID_0403, PID_6001 and
    // A1B2C3.
    std::size_t end = rest.find_first_of("&+");
    std::string_view part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // A later valid VID_ or PID_ part overwrites an earlier one, and parts whose digits fail the
    // check are ignored.
    if (StartsWithNoCase(part, "VID_") && IsHexId(part.substr(4))) vendor = part.substr(4);
    if (StartsWithNoCase(part, "PID_") && IsHexId(part.substr(4))) product = part.substr(4);
    if (StartsWithNoCase(part, "MI_")) parsed.function = true;
  }
  // Without both IDs the identity stays empty, but function may still be set, and UsbIdentityOf
  // reads that flag from the parent.
  if (vendor.empty() || product.empty()) return parsed;
  parsed.identity.vendorId = vendor;
  parsed.identity.productId = product;
  // USB\VID_0403&PID_6001\A1B2C3 gives serial A1B2C3, while a made-up instance such as
  // "5&1A2B&0&1" gives none.
  if (Upper(fields.bus) == "USB" && !parsed.function && !fields.instance.empty() &&
      fields.instance.find('&') == std::string_view::npos)
    parsed.identity.serial = fields.instance;
  return parsed;
}

}  // namespace

UsbIdentity UsbIdentityOf(std::string_view instanceId, std::string_view parentInstanceId) {
  ParsedId own = Parse(instanceId);
  ParsedId parent = Parse(parentInstanceId);
  // If the port's own ID names no USB device, the parent's identity is returned whole, serial
  // included.
  if (own.identity.vendorId.empty()) return parent.identity;
  // The parent lends its serial only for the same vendor and product, and only when the parent is
  // not itself a composite function.
  if (own.identity.serial.empty() && !parent.function && parent.identity.vendorId == own.identity.vendorId &&
      parent.identity.productId == own.identity.productId)
    own.identity.serial = parent.identity.serial;
  return own.identity;
}

int SystemComNumber(std::string_view name) {
  // This accepts "COM" followed by one to three digits with no leading zero: "com12" gives 12,
  // while "COM0" and "COM012" give 0.
  if (name.size() < 4 || name.size() > 6 || !StartsWithNoCase(name, "COM") || name[3] == '0') return 0;
  int number = 0;
  for (char c : name.substr(3)) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return number;
}

std::vector<SystemSerialPort> JoinSystemPorts(std::vector<SystemSerialPort> registry,
                                              std::vector<SystemSerialPort> devices) {
  std::map<std::string, SystemSerialPort> byName;
  for (SystemSerialPort& port : registry) {
    std::string key = Upper(port.name);
    // For two registry names that differ only in case, emplace keeps the first.
    byName.emplace(key, std::move(port));
  }
  for (SystemSerialPort& device : devices) {
    auto found = byName.find(Upper(device.name));
    if (found == byName.end()) {
      // The Ports class holds the printer ports too; a serial port the registry lacks is still one.
      if (SystemComNumber(device.name) > 0) byName.emplace(Upper(device.name), std::move(device));
      continue;
    }
    // The registry's name and kernel device stay, and the device's fields replace the registry's
    // even when they are empty.
    found->second.friendlyName = std::move(device.friendlyName);
    found->second.instanceId = std::move(device.instanceId);
    found->second.parentInstanceId = std::move(device.parentInstanceId);
  }
  std::vector<SystemSerialPort> ports;
  for (auto& [key, port] : byName) ports.push_back(std::move(port));
  auto order = [](const SystemSerialPort& port) {
    int number = SystemComNumber(port.name);
    // The tuple puts numbered ports first in numeric order (COM2 before COM10), then other names
    // alphabetically.
    return std::make_tuple(number == 0, number, Upper(port.name));
  };
  std::sort(ports.begin(), ports.end(), [&](const auto& a, const auto& b) { return order(a) < order(b); });
  return ports;
}

std::string PortDescription(const SystemSerialPort& port) {
  std::string name = port.friendlyName;
  // Windows ends the friendly name with the port it was given: "USB Serial Port (COM12)".
  std::string suffix = " (" + Upper(port.name) + ")";
  // The comparison ignores case, and the strict size test leaves a friendly name that is only the
  // suffix untouched: "USB Serial Port (COM12)" on COM12 becomes "USB Serial Port".
  if (name.size() > suffix.size() && Upper(name.substr(name.size() - suffix.size())) == suffix)
    name.resize(name.size() - suffix.size());
  if (name.empty()) name = port.kernelDevice;
  UsbIdentity usb = UsbIdentityOf(port.instanceId, port.parentInstanceId);
  std::string details;
  if (!usb.vendorId.empty()) {
    details = "USB " + usb.vendorId + ":" + usb.productId;
    if (!usb.serial.empty()) details += ", serial " + usb.serial;
  }
  // With neither a name nor USB details, a fixed phrase stands in so the line is never blank.
  if (name.empty()) return details.empty() ? "no details from the system" : details;
  return details.empty() ? name : name + " (" + details + ")";
}

std::vector<std::string> SystemPortLines(const std::vector<SystemSerialPort>& ports,
                                         const std::function<std::string(const SystemSerialPort&)>& verdict) {
  const std::string heading = "This computer's serial ports (Device Manager, Ports (COM & LPT))";
  // An empty list gives a single line that also tells the operator where to look.
  if (ports.empty()) return {heading + ": none; connect the adapter, and look there for the COM number it was given"};
  std::vector<std::string> lines{heading + ":"};
  for (const SystemSerialPort& port : ports)
    lines.push_back(port.name + " = " + PortDescription(port) + ": " + verdict(port));
  return lines;
}

}  // namespace vxf::cli
