// After "THANK YOU": the trailer's checksum, the restart wait, the release and checksum queries
// to the restarted unit at 9600 baud, the comparison, and the report with the upload time.
#include <cctype>
#include <cstdio>

#include "app/Uflash.h"
#include "codec/Hex.h"
#include "forms/ShownText.h"
#include "upload/ElapsedTime.h"

namespace vxf {

namespace {
constexpr std::int32_t kQueryFromBlocks = 2000;
constexpr std::int16_t kRebootTicks = 90;
constexpr std::int16_t kReleaseQueries = 20;
// The checksum query only reads, so a lost or garbled query or reply is asked again; a reply
// that differs from the file must be confirmed by a second one before a failure is reported.
constexpr std::int16_t kChecksumQueries = 5;

bool IsFourHexDigits(std::string_view text) {
  if (text.size() != 4) return false;
  for (char c : text)
    if (!HexDigitValue(c)) return false;
  return true;
}
}  // namespace

bool TForm1::RunVerificationStep(std::int16_t state) {
  switch (state) {
    case 75: CompleteTransfer(); return true;
    case 76:
      if (++RebootTicks >= kRebootTicks) {
        PollLimit = kReleasePollLimit;
        Label4.SetCaption("Querying unit memory checksum ...");
        AttemptCount = 0;
        ChecksumQueries = 0;
        PreviousUnitChecksum.clear();
        UploadState = 77;
      }
      return true;
    case 77:
      IssueCommand("0000", "SWR?", true);
      ++AttemptCount;
      return true;
    case 78:
      WaitText = "waiting for SWR=";
      LastResponse = GetLineLF("SWR=", 77, 79);
      if (UploadState == 77 && AttemptCount >= kReleaseQueries) UploadState = 99;
      return true;
    case 79:
      ++ChecksumQueries;
      IssueCommand("0000", "FCS?", true);
      PollLimit = kChecksumPollLimit;
      return true;
    case 80:
      WaitText = "waiting for FCS";
      LastResponse = GetLineLF("FCS", 99, 81);
      if (UploadState == 99 && ChecksumQueries < kChecksumQueries) {
        Warn(LineTrouble::CommandRepeated, "FCS?");
        UploadState = 79;
      }
      return true;
    case 81: CompareChecksums(); return true;
    case 82: ShowFinalReport(); return true;
    default: return false;
  }
}

void TForm1::CompleteTransfer() {
  if (!MainMode) {
    UploadState = 599;
    return;
  }
  Label2.SetCaption("");
  SetProgress(0, 0, {});
  Gauge.Hide();
  ReadFailureStopsTransfer([this] { FileChecksum = Blocks.ReadTrailer(); });
  ShowResultLine("Software Upload complete");
  Blocks.Close();
  HelpTopic = 5;
  if (BlockCount < kQueryFromBlocks && !ThanksGarbled) {
    SucceedJob(ResultLine);  // the unit took the image; a small one is not checked further
    UploadState = 82;
    return;
  }
  Label4.SetCaption("Unit re-booting, wait ...");
  UploadState = 76;
  RebootTicks = 0;
  Serial1.SetBaudrate(9600);
}

void TForm1::CompareChecksums() {
  std::string_view reply = LastResponse.view();
  std::size_t main = reply.find("Main");
  std::size_t from = main == std::string_view::npos ? 4 : main + 5;
  UnitChecksum = from < reply.size() ? reply.substr(from, 4) : std::string_view();
  if (ChecksumQueries < kChecksumQueries && FileChecksum) {
    // A reply the line delivered whole names "Main" and four hex digits after its separator.
    bool whole = main != std::string_view::npos && IsFourHexDigits(UnitChecksum.view());
    bool confirmed = whole && (UnitChecksum == *FileChecksum || PreviousUnitChecksum == UnitChecksum.view());
    if (!confirmed) {
      if (CaptureOn && !whole) CaptureWrite("garbled line: " + LastResponse.str(), "[err]");
      if (!whole) Warn(LineTrouble::GarbledReply, LastResponse.view());
      if (whole) PreviousUnitChecksum = UnitChecksum;
      Warn(LineTrouble::CommandRepeated, "FCS?");
      UploadState = 79;
      return;
    }
  }
  // Four characters of the reply, which is only known to be four hex digits when it came whole.
  Label12.SetCaption("Unit memory checksum: " + ShownText(UnitChecksum.view()));
  Outcome.unitChecksum = ShownText(UnitChecksum.view());
  if (!FileChecksum) {
    // A file cut short has no trailer: there is nothing to compare the unit's sum with.
    Label8.SetCaption("The upload file carries no checksum to compare");
    Label8.SetFontColor(clBlack);
    ShowResultLine("Upload not verified: no file checksum");
    Label15.SetFontColor(clRed);
    FailJob(ResultLine);
  } else {
    Label8.SetCaption("Upload file checksum: " + *FileChecksum);
    Label8.SetFontColor(clBlack);
    if (UnitChecksum == *FileChecksum) {
      ShowResultLine("Checksums match, Upload successful");
      Label15.SetFontColor(clGreen);
      SucceedJob(ResultLine);
    } else {
      ShowResultLine("Checksums different, Upload failed");
      Label15.SetFontColor(clRed);
      FailJob(ResultLine);
    }
  }
  UploadState = 82;
}

void TForm1::ShowFinalReport() {
  BtnBackToStart.Show();
  BtnRepeatUpload.Show();
  Label10.SetFontSize(12);
  Label10.SetFontColor(clBlue);
  Label10.SetCaption("Program complete. <Go back to Start> or <Close>");
  Label4.SetCaption("Upload time was " + ElapsedMinutesText(StartTime, GetHost().Now()) + " minutes");
  Label4.SetFontColor(clBlack);
  UploadState = 0;
}

}  // namespace vxf
