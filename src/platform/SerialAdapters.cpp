/*
 * Lists the serial adapters found under a root directory, with their USB details from sysfs.
 * Resolve walks a path one part at a time and follows each symbolic link inside the root, not the
 * host; DeviceBehind builds on it. FindSerialAdapters first names devices through the by-id and
 * by-path links. It then adds the bare ttyUSB and ttyACM nodes that have no link, sorts the whole
 * list and reads each adapter's details.
 */
#include "platform/SerialAdapters.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

namespace vxf {

namespace fs = std::filesystem;

namespace {

constexpr int kMostLinks = 40;  // as the kernel's limit on links followed in one lookup

std::deque<std::string> PartsOf(const fs::path& path) {
  std::deque<std::string> parts;
  // relative_path drops the leading slash, so "/dev/ttyUSB0" gives the parts dev and ttyUSB0.
  for (const fs::path& part : path.relative_path()) parts.push_back(part.string());
  return parts;
}

// `path` (as seen from root) with every symbolic link followed inside root; empty after too many.
fs::path Resolve(const fs::path& root, const fs::path& path) {
  std::deque<std::string> rest = PartsOf(path);
  fs::path current = "/";
  int links = 0;
  while (!rest.empty()) {
    std::string part = std::move(rest.front());
    rest.pop_front();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // The parent of "/" is "/" itself, so ".." can never climb above the root, whatever a link
      // holds.
      current = current.parent_path();
      continue;
    }
    fs::path next = current / part;
    std::error_code error;
    fs::path onDisk = root / next.relative_path();
    // is_symlink looks at the link itself without following it. A part that does not exist is not
    // a link, so the walk goes on, and ExistsInside later finds whether the result names anything.
    if (!fs::is_symlink(onDisk, error)) {
      current = next;
      continue;
    }
    fs::path target = fs::read_symlink(onDisk, error);
    if (error || ++links > kMostLinks) return {};
    // A relative target is resolved from the link's own directory, which current still is. For
    // example, /dev/serial/by-id/x pointing to ../../ttyUSB0 puts "..", ".." and ttyUSB0 in front
    // of the rest, giving /dev/serial, then /dev, then /dev/ttyUSB0.
    if (target.is_absolute()) current = "/";
    std::deque<std::string> targetParts = PartsOf(target);
    rest.insert(rest.begin(), targetParts.begin(), targetParts.end());
  }
  return current;
}

bool ExistsInside(const fs::path& root, const fs::path& path) {
  std::error_code error;
  return fs::exists(root / path.relative_path(), error);
}

std::string FirstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t')) line.pop_back();
  return line;
}

// Entries of a directory inside root, sorted, as paths seen from root.
std::vector<std::string> Entries(const fs::path& root, const std::string& directory) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(root / fs::path(directory).relative_path(), error), end; !error && it != end;
       it.increment(error))
    names.push_back(directory + "/" + it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// ttyUSB2 before ttyUSB10.
bool NaturalLess(const std::string& a, const std::string& b) {
  auto split = [](const std::string& name) {
    // For an all-digit name find_last_not_of gives npos, and npos + 1 wraps to 0. Only the first
    // nine digits are parsed, so stol cannot overflow. A name with no digits sorts as -1, before
    // any numbered one.
    std::size_t digits = name.find_last_not_of("0123456789") + 1;
    std::string number = name.substr(digits);
    return std::make_pair(name.substr(0, digits), number.empty() ? -1L : std::stol(number.substr(0, 9)));
  };
  return split(a) < split(b);
}

bool IsAdapterDevice(const std::string& name) {
  for (std::string_view prefix : {"ttyUSB", "ttyACM"})
    if (name.size() > prefix.size() && name.starts_with(prefix) &&
        name.find_first_not_of("0123456789", prefix.size()) == std::string::npos)
      return true;
  return false;
}

// What sysfs knows of the USB device behind a tty: its directory is the tty's device or one of
// its parents (the interface's parent for ttyACM, one more up for ttyUSB).
void ReadUsbDetails(const fs::path& root, SerialAdapter& adapter) {
  fs::path name = fs::path(adapter.device).filename();
  fs::path device = Resolve(root, fs::path("/sys/class/tty") / name / "device");
  if (device.empty() || !ExistsInside(root, device)) return;
  // Climbs at most four levels, stopping at the root or at the first directory that holds
  // idVendor. The other files are read from that same directory and stay empty where they are
  // missing.
  for (int up = 0; up < 4 && device.has_relative_path(); ++up, device = device.parent_path()) {
    fs::path onDisk = root / device.relative_path();
    std::error_code error;
    if (!fs::exists(onDisk / "idVendor", error)) continue;
    adapter.vendorId = FirstLine(onDisk / "idVendor");
    adapter.productId = FirstLine(onDisk / "idProduct");
    adapter.manufacturer = FirstLine(onDisk / "manufacturer");
    adapter.product = FirstLine(onDisk / "product");
    adapter.serial = FirstLine(onDisk / "serial");
    return;
  }
}

}  // namespace

std::string SerialAdapter::Description() const {
  std::vector<std::string> parts;
  if (!vendorId.empty()) parts.push_back("USB " + vendorId + ":" + productId);
  std::string name = manufacturer;
  if (!product.empty()) name += (name.empty() ? "" : " ") + product;
  if (!name.empty()) parts.push_back(name);
  if (!serial.empty()) parts.push_back("serial " + serial);
  if (parts.empty()) return "no USB details in sysfs";
  std::string text = parts[0];
  for (std::size_t i = 1; i < parts.size(); ++i) text += ", " + parts[i];
  return text;
}

std::string DeviceBehind(const std::string& rootDirectory, const std::string& path) {
  fs::path device = Resolve(rootDirectory, path);
  if (device.empty() || !ExistsInside(rootDirectory, device)) return {};
  return device.string();
}

std::vector<SerialAdapter> FindSerialAdapters(const std::string& rootDirectory) {
  const fs::path root(rootDirectory);
  // Stable names first: by-id, and by-path for a device that has no by-id name.
  std::map<std::string, std::string> stableNames;  // device -> name
  for (const char* directory : {"/dev/serial/by-id", "/dev/serial/by-path"})
    for (const std::string& link : Entries(root, directory)) {
      std::string device = DeviceBehind(rootDirectory, link);
      // emplace keeps the first name for a device: by-id links are read before by-path ones, and
      // each directory in sorted order.
      if (!device.empty()) stableNames.emplace(device, link);
    }
  std::vector<std::string> devices;
  for (const auto& [device, name] : stableNames) devices.push_back(device);
  // Entries gives "/dev/name", the same form Resolve returns, so a device already reached through
  // a link is not added twice.
  for (const std::string& device : Entries(root, "/dev"))
    if (IsAdapterDevice(fs::path(device).filename().string()) && !stableNames.contains(device))
      devices.push_back(device);
  std::sort(devices.begin(), devices.end(), NaturalLess);

  std::vector<SerialAdapter> adapters;
  for (const std::string& device : devices) {
    SerialAdapter adapter;
    adapter.device = device;
    if (auto name = stableNames.find(device); name != stableNames.end()) adapter.stableName = name->second;
    ReadUsbDetails(root, adapter);
    adapters.push_back(std::move(adapter));
  }
  return adapters;
}

}  // namespace vxf
