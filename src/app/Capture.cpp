// The capture log Capture.txt in AppDir: a time-stamped trace of the traffic with the unit,
// appended to across runs. Every writer goes through CaptureWrite.
#include "serial/Capture.h"
#include "serial/Exchange.h"

#include <cerrno>
#include <cstdio>

#include "app/TextFile.h"
#include "app/Uflash.h"
#include "codec/Hex.h"
#include "forms/Errors.h"
#include "image/FileCreation.h"

namespace vxf {

void TForm1::BtnCaptureFileClick() {
  ToggleCapture();
  ShowCaptureSwitch();
}

// The button and its label say what a click will do next, so they follow the log however it
// was switched: the button, a failure, or a job that closes it ("UPLOAD FAILED").
void TForm1::ShowCaptureSwitch() {
  BtnCaptureFile.SetCaption(CaptureOn ? "&Disable Capture File" : "&Enable Capture File");
  Label11.SetCaption(CaptureOn ? "Enabled" : "Disabled");
}

void TForm1::ToggleCapture() {
  if (CaptureOn) {
    CloseCapture();
    return;
  }
  std::string path = AppDir + "Capture.txt";
  if (std::string unsafe = UnsafeDirectoryReason(AppDir); !unsafe.empty()) {
    CaptureFailed(unsafe);
    return;
  }
  try {
    captureFile_ = OpenTextForWriting(path, kPrivateFileMode, true);
  } catch (const InOutError& error) {
    CaptureFailed(error.what());
    return;
  }
  CaptureOn = true;
  if (std::fputs("[start]\r\n", captureFile_) < 0 || std::fflush(captureFile_) != 0)
    CaptureFailed(InOutError::FromErrno(errno ? errno : EIO).what());
}

void TForm1::CloseCapture() {
  CaptureOn = false;
  ShowCaptureSwitch();
  if (!captureFile_) return;
  std::FILE* file = captureFile_;
  captureFile_ = nullptr;
  if (std::fclose(file) != 0) CaptureFailed(InOutError::FromErrno(errno ? errno : EIO).what());
}

void TForm1::CaptureWrite(std::string_view Text, std::string_view Tag) {
  if (!CaptureOn) return;
  // What the unit sent is written out where it is not printable; the log's own line ends stay.
  std::string line = TidyCaptureText(ShownReply(CutCaptureText(std::string(Tag) + std::string(Text))));
  if (line.empty() || line == LastCaptureLine.view()) return;
  std::string record = CutCaptureText(GetHost().LongTimeText(GetHost().Now()) + line) + "\r\n";
  // Flushed line by line: the log is most wanted after something went wrong.
  if (std::fputs(record.c_str(), captureFile_) < 0 || std::fflush(captureFile_) != 0) {
    CaptureFailed(InOutError::FromErrno(errno ? errno : EIO).what());
    return;
  }
  LastCaptureLine = line;
}

void TForm1::CaptureBlockDump(std::span<const std::uint8_t, 135> block) {
  std::string address(reinterpret_cast<const char*>(block.data()), 6);
  CaptureWrite("  addr " + address + "  cksm " + UpperHexBytes(block.subspan<134, 1>()), "[info  ]");
  CaptureWrite(UpperHexBytes(block.subspan<6, 64>()), "[B0-128]");
  CaptureWrite(UpperHexBytes(block.subspan<70, 64>()), "[B128+ ]");
}

// A log that cannot be written is said once and switched off, with the button and label saying
// so; the job that was writing to it goes on.
void TForm1::CaptureFailed(const std::string& reason) {
  CaptureOn = false;
  if (captureFile_) {
    std::fclose(captureFile_);
    captureFile_ = nullptr;
  }
  ShowCaptureSwitch();
  GetHost().ShowMessage("Capture.txt could not be written: " + reason + ". Capture is switched off.",
                        MessageKind::mtError);
}

}  // namespace vxf
