// Which device stands behind each COM port number, COM1 to COM256: the operator's port map file
// `ports` in the config directory, one "COMn=/path/to/device" per line, '#' starting a comment. A
// port without an entry is the built-in serial port /dev/ttyS{n-1}.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vxf {

struct PortMapEntries {
  std::map<int, std::string> devices;  // by COM number; a later line for the same port wins
  std::vector<int> ignoredLines;       // 1-based numbers of lines that are not understood
};

// Blank lines and comments are skipped; "COM" may be in any case and blanks may surround the
// number, the '=' and the path.
PortMapEntries ParsePortMap(std::string_view text);

std::string BuiltInDevicePath(int port);

class PortMap {
 public:
  // configDirectory holds the `ports` file and ends with '/'.
  explicit PortMap(std::string configDirectory);

  const std::string& FilePath() const { return filePath_; }
  // Read afresh on every call, so that an operator who fixes the map after a failed open only has
  // to try again.
  PortMapEntries Read() const;
  std::string DevicePath(int port) const;

 private:
  std::string filePath_;
};

}  // namespace vxf
