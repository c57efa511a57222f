/*
 * Reads the operator's port map, which links COM numbers to device paths, and answers which device
 * a port stands for. ParsePortMap splits the text into lines, cuts off comments and blanks, and
 * keeps the entries whose left side PortNumber accepts. PortMap rereads its `ports` file on every
 * call, and DevicePath uses the built-in path for any port the map lacks.
 */
#include "platform/PortMap.h"

#include "platform/ComPorts.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <utility>

namespace vxf {
namespace {

constexpr int kLastMappedPort = kComPortCount;

std::string_view Trimmed(std::string_view text) {
  // '\r' is among the blanks, so lines of a CRLF file trim cleanly.
  constexpr std::string_view kBlanks = " \t\r\f\v";
  std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool StartsWithComIgnoringCase(std::string_view text) {
  if (text.size() < 3) return false;
  auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
  return lower(text[0]) == 'c' && lower(text[1]) == 'o' && lower(text[2]) == 'm';
}

// The port number of "COMn", 1 to 256; 0 when it is not one.
int PortNumber(std::string_view name) {
  if (!StartsWithComIgnoringCase(name)) return 0;
  std::string_view digits = Trimmed(name.substr(3));
  int port = 0;
  // from_chars takes no '+', and "-3" parses but fails the range test below.
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  // The remainder must be digits only: "COM3x" stops early, "COM" leaves nothing, and "COM0" is
  // below range, so each gives 0.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || port < 1 ||
      port > kLastMappedPort)
    return 0;
  return port;
}

}  // namespace

PortMapEntries ParsePortMap(std::string_view text) {
  PortMapEntries entries;
  int lineNumber = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A final newline leaves text empty and ends the loop, so it adds no extra line.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Blank and comment lines are counted too, so ignoredLines match the file's own line numbers.
    ++lineNumber;
    // A '#' anywhere cuts the line, so "COM3=/dev/a#b" maps COM3 to "/dev/a".
    line = Trimmed(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    std::size_t equals = line.find('=');
    int port = equals == std::string_view::npos ? 0 : PortNumber(Trimmed(line.substr(0, equals)));
    std::string_view device = equals == std::string_view::npos ? std::string_view() : Trimmed(line.substr(equals + 1));
    if (port == 0 || device.empty()) {
      entries.ignoredLines.push_back(lineNumber);
      continue;
    }
    entries.devices[port] = std::string(device);
  }
  return entries;
}

// COM1 maps to /dev/ttyS0.
std::string BuiltInDevicePath(int port) { return "/dev/ttyS" + std::to_string(port - 1); }

// "/home/u/.config/vxfflash/" gives the file "/home/u/.config/vxfflash/ports".
PortMap::PortMap(std::string configDirectory) : filePath_(std::move(configDirectory) + "ports") {}

PortMapEntries PortMap::Read() const {
  // A missing or unreadable file is the usual case of no map at all.
  std::ifstream file(filePath_, std::ios::binary);
  // Empty entries make every port use its built-in path.
  if (!file) return {};
  std::ostringstream text;
  text << file.rdbuf();
  return ParsePortMap(text.str());
}

std::string PortMap::DevicePath(int port) const {
  PortMapEntries entries = Read();
  auto it = entries.devices.find(port);
  return it != entries.devices.end() ? it->second : BuiltInDevicePath(port);
}

}  // namespace vxf
