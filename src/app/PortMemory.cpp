// commsUP.txt in AppDir: the last COM port on which a port opened, selected again at start-up.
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
}  // namespace

void TForm1::LoadPortMemory() {
  std::string path = MemoryPath(AppDir);
  if (FileExists(path)) {
    for (const std::string& line : ReadTextLines(path)) {
      CommPortBox.SelectItem(line.substr(0, 1));
      BaudRateBox.SelectItem("38400");
    }
  } else {
    CommPortBox.SetItemIndex(0);
    BaudRateBox.SetItemIndex(0);
  }
  StartPort = CommPortBox.Text();
}

void TForm1::SavePortMemory() {
  if (CommPortBox.Text() == StartPort.view()) return;
  if (std::string unsafe = UnsafeDirectoryReason(AppDir); !unsafe.empty()) throw InOutError(EACCES, unsafe);
  WriteTextLines(MemoryPath(AppDir), {CommPortBox.Text() + "," + BaudRateBox.Text()});
}

}  // namespace vxf
