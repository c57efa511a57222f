// The dialogue with the unit's boot loader: the "U"/"READY" handshake at power-up, "GO", the
// erase phase, one 135-byte record per request with resends, and "UPLOAD DONE"/"THANK YOU".
#include "app/Uflash.h"
#include "forms/Errors.h"
#include "serial/Exchange.h"
#include "upload/TransferReply.h"

namespace vxf {

namespace {
constexpr std::int16_t kHandshakeLimit = 250;  // "U" characters before the wait is given up
// Records sent again one after another because the unit's reply was garbled. At 1% of bytes in
// error about one request line in nine arrives garbled, so sixteen in a row (about 1e-15) means a
// line that cannot carry an upload, or a unit talking at another rate, not noise.
constexpr std::int16_t kUnansweredResendLimit = 16;
// "UPLOAD DONE" is sent again when the unit shows it did not take it (it asks for a record
// instead of thanking); taking it twice is harmless, since the unit then restarts.
constexpr std::int16_t kUploadDoneTries = 3;
// "GO" sent again after the loader's own "INVALID START", at most this many times.
constexpr std::int16_t kGoRepeats = 2;
// Polls that received text may lie unchanged, short of a whole reply, before it is taken for a
// reply the noise has garbled (its line end or its key lost). The unit's longest reply takes
// 4 ms at 38400 baud; waiting out the whole poll limit instead would cost 50 s a time.
constexpr std::int16_t kQuietPollsForGarble = 10;

bool Holds(const ShortString& text, std::string_view key) { return text.view().find(key) != std::string_view::npos; }
}  // namespace

void TForm1::BtnStartRunClick() {
  // A port a disconnected adapter closed is opened again, if the adapter is back.
  if (!EnsurePortOpen()) return;
  BeginJob();
  StartTime = GetHost().Now();
  Label4.SetCaption("");
  Label12.SetCaption("");
  ShowResultLine("");
  Label10.SetCaption("DO NOT INTERRUPT UPLOAD");
  Label10.SetFontSize(14);
  Label10.SetFontColor(clRed);
  BtnStartRun.Hide();
  BtnBackToStart.Hide();  // shown again with the verdict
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
  SetProgress(BlockIndex, BlockCount,
              "Sending block " + std::to_string(BlockIndex) + " of " + std::to_string(BlockCount) + "...");
  Gauge.SetProgress(Progress.done);
  FUpHist.SetLastLine(Progress.text);
  Label2.SetCaption(Progress.text);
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
      if (Holds(RxText, "READY") || HoldsLineNear(RxText.view(), "READY")) {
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
      GoRepeats = 0;
      FUpHist.Add("Got U,READY handshake");
      FUpHist.Add("Sending GO");
      Label2.SetCaption("Got READY, sending GO...");
      IssueCommand("", "GO", false);
      PollLimit = kTransferPollLimit;
      return true;
    case 55:
      WaitText = "waiting for Erasing message";
      LastResponse = GetLineCR("ERASING", 99, 56);
      if (UploadState == 55 && HoldsLineNear(RxText.view(), "INVALID START") && GoRepeats < kGoRepeats) {
        // The loader says it did not take "GO" (the noise garbled it), so no erase has begun and
        // sending it again cannot start a second one. A loader that took it says "ERASING...",
        // which no garbling of one letter turns into this.
        if (CaptureOn) CaptureWrite(RxText, "[in]");
        ++GoRepeats;
        SendCommand("", "GO", false);
        Warn(LineTrouble::CommandRepeated, "GO");
        PollCount = 0;
      } else if (UploadState == 55 && ErasePassedUnseen()) {
        // The "ERASING..." line was garbled, but the unit's next words show the erase began.
        FUpHist.Add("Erasing...");
        Label2.SetCaption("Erasing...");
        PollCount = 0;
        UploadState = 57;
      }
      return true;
    case 56:
      if (Holds(LastResponse, "ERASING")) {
        FUpHist.Add("Erasing...");
        Label2.SetCaption("Erasing...");
        PollCount = 0;
        UploadState = 57;
      } else {
        StopWithWayBack("unexpected response: " + ShownReply(LastResponse.view()));
      }
      return true;
    case 57:
      WaitText = "waiting for Erase Complete/Timeout";
      LastResponse = GetLineCR("ERASE", 99, 58);
      if (UploadState == 57 && ExtractLine(RxText, "SEND BLOCK", '\r') && !ExtractLine(RxText, "RESEND BLOCK", '\r')) {
        // The unit asks for the first record only once its erase is complete: the report of it
        // was garbled. The request stays in RxText for the transfer to answer.
        FUpHist.Add("Erase complete");
        Label2.SetCaption("Erase complete...");
        UploadState = 66;
      }
      return true;
    case 58:
      if (Holds(LastResponse, "ERASE ERROR")) {
        FUpHist.Add(ShownReply(LastResponse.view()));
        Label2.SetCaption(ShownReply(LastResponse.view()));
        UploadState = 59;
      } else if (Holds(LastResponse, "COMPLETE")) {
        FUpHist.Add("Erase complete");
        Label2.SetCaption("Erase complete...");
        UploadState = 66;
      } else if (Holds(LastResponse, "TIMEOUT")) {
        // The unit's own report that its erase did not finish.
        StopWithWayBack("unexpected response: " + ShownReply(LastResponse.view()));
      } else {
        // A line the noise has garbled is no verdict: the wait goes on to its limit.
        if (CaptureOn) CaptureWrite("garbled line: " + LastResponse.str(), "[err]");
        Warn(LineTrouble::GarbledReply, LastResponse.view());
        UploadState = 57;
      }
      return true;
    case 59:
      WaitText = "waiting for Error Block";
      LastResponse = GetLineCR("BLOCK", 99, 60);
      if (CaptureOn) CaptureWrite(LastResponse, "[in]");
      return true;
    case 60:
      FUpHist.Add(ShownReply(LastResponse.view()));
      Label2.SetCaption(ShownReply(LastResponse.view()));
      PollCount = 0;
      UploadState = 57;
      return true;
    case 66:
      ReadFailureStopsTransfer([this] { Blocks.Rewind(); });
      SetProgress(0, BlockCount, {});
      Gauge.SetRange(0, BlockCount);
      Gauge.Show();
      PollCount = 0;
      SilentWaits = 0;
      UnansweredResends = 0;
      UploadDoneCount = 0;
      FUpHist.Add("Sending FlashCode...");
      FUpHist.Add("Sending Lines...");
      UploadState = 67;
      return true;
    case 67:
      WaitText = "waiting for SEND BLOCK message";
      LastResponse = GetLineCR("LO", 999, 68);
      if (UploadState == 999) {
        ++SilentWaits;
      } else if (UploadState == 68) {
        JudgeTransferReply();
      } else if (ReplyLiesGarbled()) {
        if (CaptureOn) CaptureWrite("garbled line: " + RxText.str(), "[err]");
        Warn(LineTrouble::GarbledReply, RxText.view());
        UploadState = 999;
      }
      return true;
    case 999: ResendAfterNoRequest(); return true;
    case 73:
      ThanksGarbled = false;
      ++UploadDoneCount;
      IssueCommand("", "UPLOAD DONE", false);
      ShowResultLine("Upload done...");
      return true;
    case 74:
      WaitText = "waiting for Thank You";
      LastResponse = GetLineCR("THANK YOU", 99, 75);
      if (UploadState == 74) {
        std::optional<LineCut> request = ExtractLine(RxText, "LO", '\r');
        bool asksForARecord = request && ClassifyTransferReply(request->line) != TransferReply::Garbled &&
                              ClassifyTransferReply(request->line) != TransferReply::Failed;
        if (asksForARecord && UploadDoneCount < kUploadDoneTries) {
          // A request for a record instead of thanks: the command was garbled on its way.
          if (CaptureOn) CaptureWrite(request->line, "[in]");
          Warn(LineTrouble::CommandRepeated, "UPLOAD DONE");
          UploadState = 73;
        } else if (!asksForARecord && MainMode && ReplyLiesGarbled()) {
          // An answer the noise has garbled is no verdict, but the restarted unit can be asked:
          // its checksum says whether it took the image, whatever the image's size.
          if (CaptureOn) CaptureWrite("garbled line: " + RxText.str(), "[err]");
          Warn(LineTrouble::GarbledReply, RxText.view());
          ThanksGarbled = true;
          UploadState = 75;
        }
      }
      return true;
    case 83: ShowHaltReport(); return true;
    case 99: ShowTimeoutReport(); return true;
    default: return false;
  }
}

// A request from the unit, judged on the line as a whole: a garbled "RESEND BLOCK" can still hold
// "SEND", and answering it with the next record would leave a record unwritten. Anything but the
// unit's exact words is answered with the current record again, which is always safe: the unit
// writes a record where its address says, so a record written twice is written the same.
void TForm1::JudgeTransferReply() {
  switch (ClassifyTransferReply(LastResponse.view())) {
    case TransferReply::Resend:
      SilentWaits = 0;
      UnansweredResends = 0;
      SendCurrentRecord();
      Warn(LineTrouble::RecordResent, "RESEND BLOCK", BlockIndex);
      PollCount = 0;
      UploadState = 67;
      return;
    case TransferReply::Send:
      SilentWaits = 0;
      UnansweredResends = 0;
      if (BlockIndex == BlockCount) {
        UploadState = 73;
      } else {
        ReadFailureStopsTransfer([this] { SendNextBlock(); });
        PollCount = 0;
        UploadState = 67;
      }
      return;
    case TransferReply::Failed:
      Label2.SetCaption("Upload failed");
      Label4.SetCaption("");
      CloseCapture();
      UploadState = 83;
      return;
    case TransferReply::Garbled:
      if (CaptureOn) CaptureWrite("garbled line: " + LastResponse.str(), "[err]");
      Warn(LineTrouble::GarbledReply, LastResponse.view());
      UploadState = 999;
      return;
  }
}

// A request answered as soon as its line has arrived, from the received-data notification rather
// than at the next tick, so that a transfer runs at the pace of the line and the unit instead of
// one record per 50 ms. Only the unit's exact requests are answered here; anything else waits for
// the tick, which judges it as before. The tick still counts the wait's polls.
void TForm1::AnswerRequestAtOnce() {
  std::optional<LineCut> cut = ExtractLine(RxText, "LO", '\r');
  if (!cut) return;
  TransferReply reply = ClassifyTransferReply(cut->line);
  if (reply != TransferReply::Send && reply != TransferReply::Resend) return;
  RxText = cut->rest;
  LastResponse = cut->line;
  UploadState = 68;
  try {
    JudgeTransferReply();
  } catch (const OperatorError&) {
    UploadState = 0;  // as a step abandoned by a file error stops the job
    throw;
  }
}

// State 999: the current record again, after a whole poll limit of silence or a reply that was
// not one of the unit's requests. A unit that stays silent for SilentWaitLimit waits in a
// row has lost its power or its cable; resending to it for ever would leave the operator waiting
// with nothing to do but close the window.
void TForm1::ResendAfterNoRequest() {
  ++UnansweredResends;
  if (SilentWaits >= SilentWaitLimit || UnansweredResends > kUnansweredResendLimit) {
    if (!MainMode) Label16.SetCaption("");
    StopWithWayBack("The unit stopped answering: check its power and cable");
    return;
  }
  RxText.clear();
  if (CaptureOn) CaptureWrite("resend", "[out]");
  SendCurrentRecord();
  Warn(LineTrouble::RecordResent, "resend", BlockIndex);
  PollCount = 0;
  UploadState = 67;
}

// The record the unit is waiting for. Before the first request has been understood no record has
// been read, and the buffer holds whatever an earlier job left in it (or nothing): the unit can
// only be waiting for the first record then.
void TForm1::SendCurrentRecord() {
  if (BlockIndex == 0 && BlockCount > 0)
    ReadFailureStopsTransfer([this] { SendNextBlock(); });
  else
    SendBlock();
}

// Whether a line the unit sends only after "ERASING..." (an erase report, or a request for the
// first record) is complete in RxText.
bool TForm1::ErasePassedUnseen() {
  for (std::string_view key : {"ERASE ", "SEND BLOCK"}) {
    std::optional<LineCut> line = ExtractLine(RxText, key, '\r');
    if (line && line->line.find("ERASING") == std::string::npos) return true;
  }
  return false;
}

bool TForm1::ReplyLiesGarbled() {
  if (RxText.empty() || RxText.size() != QuietLength) {
    QuietLength = RxText.size();
    QuietPolls = 0;
    return false;
  }
  if (++QuietPolls < kQuietPollsForGarble) return false;
  QuietPolls = 0;
  return true;
}

void TForm1::StopWithWayBack(const std::string& text) {
  FUpHist.Add(text);
  (MainMode && !RunBox.Visible() ? Label12 : Label2).SetCaption(text);
  Label10.SetCaption("");
  BtnBackToStart.Show();
  // Repeating needs a prepared upload file, which only a Software Upload keeps; a factory job
  // starts again from the opening panel, since what its programmer in the unit does after a stop
  // is not known.
  if (MainMode && RunBox.Visible()) BtnRepeatUpload.Show();
  UploadState = 0;
  FailJob(AfterResultLine(text));
}

// A block file that cannot be read mid-transfer stops the job (the sequencer shows the reason)
// with Repeat Upload and Go Back to Start offered, since the unit is waiting half-written.
void TForm1::ReadFailureStopsTransfer(const std::function<void()>& step) {
  try {
    step();
  } catch (const OperatorError&) {
    Label2.SetCaption("Upload stopped: the upload file could not be read");
    FailJob(AfterResultLine(Label2.Caption()));
    BtnBackToStart.Show();
    if (MainMode) BtnRepeatUpload.Show();
    throw;
  }
}

void TForm1::ShowHaltReport() {
  ShowResultLine("Software upload halted");
  Label10.SetFontSize(12);
  Label10.SetFontColor(clBlue);
  Label10.SetCaption("Click on <Close> button");
  // After a factory job's halt only Go Back to Start: the run panel is not the factory panel's,
  // and the programmer has stopped at another rate than the opening one.
  if (MainMode) BtnRepeatUpload.Show();
  BtnBackToStart.Show();
  UploadState = 0;
  FailJob(AfterResultLine(Label2.Caption()));  // why the unit halted
}

void TForm1::ShowTimeoutReport() {
  BtnBackToStart.Show();
  if (MainMode) BtnRepeatUpload.Show();
  std::string text = "Timed out " + WaitText.str();
  FUpHist.Add(text);
  Label2.SetCaption(text);
  Label10.SetCaption("");
  UploadState = 0;
  FailJob(AfterResultLine(text));
}

}  // namespace vxf
