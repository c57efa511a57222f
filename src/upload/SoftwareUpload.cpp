// The dialogue with the unit's boot loader: the "U"/"READY" handshake at power-up, "GO", the
// erase phase, one 135-byte record per request with resends, and "UPLOAD DONE"/"THANK YOU".
#include "app/Uflash.h"
#include "forms/Errors.h"

namespace vxf {

namespace {
constexpr std::int16_t kHandshakeLimit = 250;  // "U" characters before the wait is given up
constexpr std::int16_t kTransferPollLimit = 1000;

bool Holds(const ShortString& text, std::string_view key) { return text.view().find(key) != std::string_view::npos; }
}  // namespace

void TForm1::BtnStartRunClick() {
  StartTime = GetHost().Now();
  Label4.SetCaption("");
  Label12.SetCaption("");
  Label15.SetCaption("");
  Label10.SetCaption("DO NOT INTERRUPT UPLOAD");
  Label10.SetFontSize(14);
  Label10.SetFontColor(clRed);
  BtnStartRun.Hide();
  AttemptCount = 0;
  Label8.SetFontColor(clBlack);
  Label15.SetFontColor(clBlack);
  Label2.SetFontSize(13);
  Label2.SetCaption("POWER UP THE UNIT, NOW");
  UploadState = 44;
}

void TForm1::SendBlock() {
  RxText.clear();
  if (CaptureOn) CaptureBlockDump(Blocks.Buffer().Bytes);
  for (std::uint8_t byte : Blocks.Buffer().Bytes) SendByte(byte);
}

void TForm1::SendNextBlock() {
  Blocks.ReadNextRecord();
  SendBlock();
  ++BlockIndex;
  Gauge.SetProgress(BlockIndex);
  std::string progress = "Sending block " + std::to_string(BlockIndex) + " of " + std::to_string(BlockCount) + "...";
  FUpHist.SetLastLine(progress);
  Label2.SetCaption(progress);
}

bool TForm1::RunSoftwareUploadStep(std::int16_t state) {
  switch (state) {
    case 44:
      Serial1.WriteString("U");
      if (CaptureOn) CaptureWrite("U", "[out]");
      ++AttemptCount;
      UploadState = 45;
      return true;
    case 45:
      WaitText = "waiting for response";
      if (Holds(RxText, "READY")) {
        Label10.Show();
        UploadState = 54;
      } else if (AttemptCount > kHandshakeLimit) {
        UploadState = 99;
      } else {
        Serial1.WriteString("U");
        if (CaptureOn) CaptureWrite("U", "[out]");
        ++AttemptCount;
      }
      return true;
    case 54:
      BlockIndex = 0;
      FUpHist.Add("Got U,READY handshake");
      FUpHist.Add("Sending GO");
      Label2.SetCaption("Got READY, sending GO...");
      IssueCommand("", "GO", false);
      PollLimit = kTransferPollLimit;
      return true;
    case 55:
      WaitText = "waiting for Erasing message";
      LastResponse = GetLineCR("ERASING", 99, 56);
      return true;
    case 56:
      if (Holds(LastResponse, "ERASING")) {
        FUpHist.Add("Erasing...");
        Label2.SetCaption("Erasing...");
        PollCount = 0;
        UploadState = 57;
      } else {
        Label2.SetCaption("unexpected response: " + LastResponse.str());
        UploadState = 0;
      }
      return true;
    case 57:
      WaitText = "waiting for Erase Complete/Timeout";
      LastResponse = GetLineCR("ERASE", 99, 58);
      return true;
    case 58:
      if (Holds(LastResponse, "ERASE ERROR")) {
        FUpHist.Add(LastResponse);
        Label2.SetCaption(LastResponse);
        UploadState = 59;
      } else if (Holds(LastResponse, "COMPLETE")) {
        FUpHist.Add("Erase complete");
        Label2.SetCaption("Erase complete...");
        UploadState = 66;
      } else {
        Label2.SetCaption("unexpected response: " + LastResponse.str());
        UploadState = 0;
      }
      return true;
    case 59:
      WaitText = "waiting for Error Block";
      LastResponse = GetLineCR("BLOCK", 99, 60);
      if (CaptureOn) CaptureWrite(LastResponse, "[in]");
      return true;
    case 60:
      FUpHist.Add(LastResponse);
      Label2.SetCaption(LastResponse);
      PollCount = 0;
      UploadState = 57;
      return true;
    case 66:
      ReadFailureStopsTransfer([this] { Blocks.Rewind(); });
      Gauge.SetRange(0, BlockCount);
      Gauge.Show();
      PollCount = 0;
      FUpHist.Add("Sending FlashCode...");
      FUpHist.Add("Sending Lines...");
      UploadState = 67;
      return true;
    case 67:
      WaitText = "waiting for SEND BLOCK message";
      LastResponse = GetLineCR("LO", 999, 68);
      if (UploadState != 68) return true;
      if (Holds(LastResponse, "RESEND")) {
        SendBlock();
        PollCount = 0;
        UploadState = 67;
      } else if (Holds(LastResponse, "SEND")) {
        if (BlockIndex == BlockCount) {
          UploadState = 73;
        } else {
          ReadFailureStopsTransfer([this] { SendNextBlock(); });
          PollCount = 0;
          UploadState = 67;
        }
      } else if (Holds(LastResponse, "FAILED")) {
        Label2.SetCaption("Upload failed");
        Label4.SetCaption("");
        CloseCapture();
        UploadState = 83;
      } else {
        UploadState = 999;
      }
      return true;
    case 999:
      RxText.clear();
      if (CaptureOn) CaptureWrite("resend", "[out]");
      SendBlock();
      PollCount = 0;
      UploadState = 67;
      return true;
    case 73:
      IssueCommand("", "UPLOAD DONE", false);
      Label15.SetCaption("Upload done...");
      return true;
    case 74:
      WaitText = "waiting for Thank You";
      LastResponse = GetLineCR("THANK YOU", 99, 75);
      return true;
    case 83:
      ShowHaltReport();
      return true;
    case 99:
      ShowTimeoutReport();
      return true;
    default:
      return false;
  }
}

// A block file that cannot be read mid-transfer stops the job (the sequencer shows the reason)
// with Repeat Upload and Go Back to Start offered, since the unit is waiting half-written.
void TForm1::ReadFailureStopsTransfer(const std::function<void()>& step) {
  try {
    step();
  } catch (const OperatorError&) {
    Label2.SetCaption("Upload stopped: the upload file could not be read");
    BtnBackToStart.Show();
    if (MainMode) BtnRepeatUpload.Show();
    throw;
  }
}

void TForm1::ShowHaltReport() {
  Label15.SetCaption("Software upload halted");
  Label10.SetFontSize(12);
  Label10.SetFontColor(clBlue);
  Label10.SetCaption("Click on <Close> button");
  BtnRepeatUpload.Show();
  BtnBackToStart.Show();
  UploadState = 0;
}

void TForm1::ShowTimeoutReport() {
  BtnBackToStart.Show();
  if (MainMode) BtnRepeatUpload.Show();
  std::string text = "Timed out " + WaitText.str();
  FUpHist.Add(text);
  Label2.SetCaption(text);
  Label10.SetCaption("");
  UploadState = 0;
}

}  // namespace vxf
