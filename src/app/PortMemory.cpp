// commsUP.txt in AppDir: the last COM port on which a port opened, selected again at start-up.
// Its one line is the port box's text, a comma and the baud box's: "12,38400".
#include <cerrno>
#include <cstdio>
#include <string>

#include "app/TextFile.h"
#include "app/Uflash.h"
#include "forms/Errors.h"
#include "image/FileCreation.h"

namespace vxf {

namespace {
std::string MemoryPath(const std::string& appDir) { return appDir + "commsUP.txt"; }

// The port of a line: the digits it begins with ("12" of "12,38400"), when they are a port number
// as the port box holds one; empty for anything else.
std::string RememberedPort(const std::string& line) {
  std::string text = line.substr(0, line.find_first_not_of("0123456789"));
  if (text.empty() || text.size() > 3 || text[0] == '0') return {};
  int port = std::stoi(text);
  return port >= TForm1::kFirstPort && port <= TForm1::kLastPort ? text : std::string();
}
}  // namespace

void TForm1::LoadPortMemory() {
  std::string path = MemoryPath(AppDir);
  if (FileExists(path)) {
    for (const std::string& line : ReadTextLines(path)) {
      // A port above 9 that is not among the items (an adapter not plugged in now) is shown as
      // if typed, so that the operator finds it again.
      std::string port = RememberedPort(line);
      CommPortBox.SelectItem(port);
      if (CommPortBox.ItemIndex() < 0 && !port.empty()) CommPortBox.SetText(port);
      BaudRateBox.SelectItem("38400");
    }
  } else {
    CommPortBox.SetItemIndex(0);
    BaudRateBox.SetItemIndex(0);
  }
  StartPort = CommPortBox.Text();
}

void TForm1::SavePortMemory() {
  // The memory holds a port of the port box; a device opened in its place is not one.
  if (!PortDevice.empty() || CommPortBox.Text() == StartPort.view()) return;
  if (std::string unsafe = UnsafeDirectoryReason(AppDir); !unsafe.empty()) throw InOutError(EACCES, unsafe);
  WriteTextLines(MemoryPath(AppDir), {CommPortBox.Text() + "," + BaudRateBox.Text()});
}

}  // namespace vxf
