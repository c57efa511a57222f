// The C161's on-chip bootstrap: the zero byte and the chip's identification byte, Loader 1 and
// Loader 2, then the bootstrap image frame by frame, each acknowledged by its checksum byte.
// All at 19200 baud; progress and failures are lines of the upload history.
#include <string>

#include "app/Uflash.h"
#include "codec/Hex.h"
#include "forms/Errors.h"
#include "forms/ShownText.h"
#include "serial/Exchange.h"

namespace vxf {

namespace {

constexpr const char* kLoader1 = "E6582200E6F1AB00E6F200F67EB79AB7FE70A402B2FE0821A0119DF8EA0000F6";
constexpr const char* kLoader2[] = {
    "E005E6890002E6861E04E60C0308E68A1F06E60DE108E68B1E06E60E"
    "0403E68C0806E60F0000E68D0000BB0AE6585500BB13BB309A88FC60",
    "9AB6FE70FA0800006E88E6F400017EB7CB009AB7FE70F3F0B2FE7EB7"
    "0070CB00E007E000BBF649002D0749012D1549022D1049042D0ECB00",
    "BBECF030BBEAF130BBE8F120BBE6DC05B9010811A0133DFACB00BBDF"
    "F050CB006F88CB00F6F70EFECC005B44CC00F3FC0CFEA1C0F7FCB0FE7EB6CB00",
};
constexpr std::int16_t kIdentificationLimit = 45, kResendEvery = 5;
constexpr std::int16_t kLoader1Limit = 10, kLoader2Limit = 100, kLineLimit = 100;
constexpr std::int16_t kBadRepliesPerLine = 5;

bool HoldsByte(const ShortString& text, std::uint8_t byte) {
  return text.view().find(static_cast<char>(byte)) != std::string_view::npos;
}

}  // namespace

void TForm1::BtnGoOnClick() {
  StartTime = GetHost().Now();
  Label1.SetCaption("");
  Label16.SetCaption("DO NOT INTERRUPT UPLOAD");
  Label16.SetFontSize(12);
  Label16.SetFontColor(clRed);
  BtnGoOn.Hide();
  BtnBackToStart.Hide();  // shown again with the verdict
  AttemptCount = 0;
  // What arrived before Proceed (a unit switched on while the port was open says something
  // meaningless as its line comes up) is no answer to the zero byte.
  Serial1.FlushRx();
  RxText.clear();
  WrongIdentification.clear();
  LineErrorsBefore = LineErrorsSeen;
  BeginJob();
  FUpHist.Add("Establishing comms with the C161 chip...");
  UploadState = 544;
}

std::uint8_t TForm1::PrepareBootLine() {
  ++LineNumber;
  ++BootLineIndex;
  const auto& lines = MemoBoot.Lines();
  SetProgress(LineNumber, static_cast<std::int32_t>(lines.size()),
              "Sending line " + std::to_string(LineNumber) + "...");
  FUpHist.SetLastLine(Progress.text);
  // The images are checked when the program is built; a line missing here would be a build
  // that skipped the check, and must stop the job rather than send garbage to the chip.
  if (BootLineIndex < 0 || static_cast<std::size_t>(BootLineIndex) >= lines.size())
    throw OperatorError("The bootstrap image ends without its end record");
  ShortString line = lines[static_cast<std::size_t>(BootLineIndex)];
  if (CaptureOn) CaptureWrite(line, "[mem]");
  std::string_view text = line.view();
  if (text.size() < 11) throw OperatorError("The bootstrap image holds a line too short to be a record");
  auto checksum = static_cast<std::uint8_t>(HexFieldValue(text.substr(text.size() - 2)));
  switch (text[8]) {
    case '0':
      LineHex = "00" + std::string(text.substr(1, 6)) + std::string(text.substr(9, text.size() - 11));
      return checksum;
    case '1':
      LineHex = "01";
      EndRecordSent = true;
      return checksum;
    case '4': LineHex = "04" + std::string(text.substr(11, 2)); return static_cast<std::uint8_t>(checksum + 2);
    default: throw OperatorError("The bootstrap image holds a record of a type the loader does not take");
  }
}

bool TForm1::RunBootstrapStep(std::int16_t state) {
  switch (state) {
    case 541: ShowJumperInstructions(); return true;
    case 544:
      Serial1.WriteChar(0);
      if (CaptureOn) CaptureWrite("char 0", "[out]");
      ++AttemptCount;
      UploadState = 545;
      return true;
    case 545:
      if (!RxText.empty() && !HoldsByte(RxText, 0xB5) && !HoldsByte(RxText, 0xD5)) {
        // Not the identification. It may be the unit's line coming up as it is switched on,
        // which says something meaningless (with a line error where the port can tell), so the
        // wait goes on, the zero byte going out again as before; a chip that answers wrongly is
        // named when the wait is over.
        bool cameWithLineError = LineErrorsSeen != LineErrorsBefore;
        if (WrongIdentification.empty() && !cameWithLineError) WrongIdentification = RxText;
        if (CaptureOn) CaptureWrite("no identification: " + RxText.str(), "[err]");
        Warn(LineTrouble::WrongIdentification, RxText.view());
        RxText.clear();
      }
      LineErrorsBefore = LineErrorsSeen;
      if (RxText.empty()) {
        if (++AttemptCount > kIdentificationLimit) {
          if (!WrongIdentification.empty()) {
            StopFactoryJob("Got C161 response: " + ShownText(WrongIdentification.view()));
          } else {
            Label16.Hide();
            StopFactoryJob("Timed out waiting for response to initial character");
          }
        } else if (AttemptCount % kResendEvery == 0) {
          UploadState = 544;
        }
      } else {
        FUpHist.Add("Got correct response from C161 chip");
        UploadState = 546;
      }
      return true;
    case 546:
      FUpHist.Add("Sending Loader 1...");
      SendHex(kLoader1);
      AttemptCount = 0;
      UploadState = 548;
      return true;
    case 548:
      if (RxText.empty()) {
        if (++AttemptCount > kLoader1Limit) {
          StopFactoryJob("Timed out waiting for response to Loader 1");
        }
      } else if (HoldsByte(RxText, 0x22)) {
        FUpHist.Add("Loader 1 complete");
        UploadState = 550;
      } else {
        StopFactoryJob("Problem - bad checksum response to Loader1");
      }
      return true;
    case 550:
      FUpHist.Add("Sending Loader 2...");
      for (const char* part : kLoader2) SendHex(part);
      AttemptCount = 0;
      UploadState = 552;
      return true;
    case 552:
      if (RxText.empty()) {
        if (++AttemptCount > kLoader2Limit) {
          StopFactoryJob("Timed out waiting for response to Loader 2");
        }
      } else if (HoldsByte(RxText, 0x55)) {
        FUpHist.Add("Loader 2 complete");
        FUpHist.Add("Sending Bootstrap...");
        FUpHist.Add("Sending Lines...");
        LineNumber = 0;
        BootLineIndex = -1;
        EndRecordSent = false;
        ExpectedReply = PrepareBootLine();
        SendHex(LineHex);
        AttemptCount = 0;
        BadReplyCount = 0;
        UploadState = 568;
      } else {
        StopFactoryJob("Problem - bad checksum response to Loader 2");
      }
      return true;
    case 568: RunBootLineLoop(); return true;
    default: return false;
  }
}

// A bootstrap step that failed: its line in the history, and the way back to the opening panel,
// from which the job starts again with the unit switched off and on.
void TForm1::StopFactoryJob(const std::string& text) {
  FUpHist.Add(text);
  BtnBackToStart.Show();
  UploadState = 0;
  FailJob(text);
}

void TForm1::ShowJumperInstructions() {
  std::string word = "Port did not";
  if (Serial1.Open()) {
    try {
      SavePortMemory();
    } catch (const OperatorError& error) {
      GetHost().ShowMessage(error.what(), MessageKind::mtError);  // the job goes on
    }
    BtnGoOn.Show();
    Label1.SetCaption(
        "With power off, put a jumper on the Bootstrap Enable header (JP1) and a jumper on the Bootblock "
        "Unprotect header (JP2)");
    Label1.SetFontSize(11);
    Label1.SetFontColor(clRed);
    Label16.SetCaption("Turn the Unit power on, then click on <Proceed>");
    Label16.SetFontColor(clBlue);
    Label16.SetFontSize(11);
    Serial1.SetBaudrate(19200);
    Label19.SetCaption("Factory Upload will take about 19 seconds");
    Label19.SetFontColor(clBlue);
    word = "Port is";
  }
  std::string status = word + " open on " + Serial1.PortText() + " at " + std::to_string(Serial1.Baudrate()) + " baud";
  FUpHist.Add(status);
  if (!Serial1.Open()) FailJob(status);
  // Up to Proceed nothing has been sent: the operator may still go back (or, with the port
  // gone, must).
  BtnBackToStart.Show();
  UploadState = 0;
}

void TForm1::RunBootLineLoop() {
  if (EndRecordSent) {  // the end frame went out last tick; its reply is not waited for
    UploadState = 571;
  } else if (RxText.empty()) {
    if (++AttemptCount > kLineLimit) {
      StopFactoryJob("Timed out waiting for response to Bootstrap line");
    }
  } else if (HoldsByte(RxText, ExpectedReply)) {
    ExpectedReply = PrepareBootLine();
    SendHex(LineHex);
    AttemptCount = 0;
    BadReplyCount = 0;
  } else if (++BadReplyCount >= kBadRepliesPerLine) {
    StopFactoryJob("Problem - got bad checksum 5 times, bad cable?");
  } else {
    SendHex(LineHex);
    Warn(LineTrouble::BootLineResent, LineHex.view(), LineNumber);
  }
}

}  // namespace vxf
