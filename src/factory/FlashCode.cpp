// After the bootstrap: the line goes to 38400 baud, the flash-code image the program carries
// becomes temporary image and block files in AppDir, the software-upload dialogue sends it
// through the programmer now running in the unit, and the completion report removes the files.
// The files are the job's own (private names beside Reserved.BIN and Reserved.VXF, never
// published), so jobs that share AppDir never read each other's.
#include <cerrno>

#include "app/Uflash.h"
#include "forms/Errors.h"
#include "image/FileCreation.h"
#include "image/HexLineSource.h"
#include "image/HexToImage.h"
#include "image/ImageToBlocks.h"
#include "upload/ElapsedTime.h"

namespace vxf {

namespace {
// One form of the names for creating and for deleting: the file system tells letter cases apart.
constexpr const char* kReservedImage = "Reserved.BIN";
constexpr const char* kReservedBlocks = "Reserved.VXF";
}  // namespace

bool TForm1::RunFlashCodeStep(std::int16_t state) {
  switch (state) {
    case 571:
      Serial1.SetBaudrate(38400);
      SetProgress(0, 0, {});  // the lines are sent; the flash code's records are counted next
      FUpHist.Add("Bootstrap Upload complete");
      FUpHist.Add("Changing baudrate to 38400...");
      UploadState = 572;
      return true;
    case 572:
      DiscardPendingInput();
      UploadState = 573;
      return true;
    case 573:
      FactoryFileStep([this] {
        BaseName = "Reserved";
        BlockFileName = AppDir + kReservedBlocks;
        BinFileName = AppDir + kReservedImage;
        if (std::string unsafe = UnsafeDirectoryReason(AppDir); !unsafe.empty()) throw InOutError(EACCES, unsafe);
        FUpHist.Add("Emptying binary file...");
        CreateEmptyImage(Image, BinFileName, false, true);
        UploadState = 574;
      });
      return true;
    case 574:
      DiscardPendingInput();
      UploadState = 575;
      return true;
    case 575:
      FactoryFileStep([this] {
        FUpHist.Add("Binary file emptied");
        FUpHist.Add("Processing .h86 to .bin format...");
        HexTextLines lines(MemoFlshCode.Lines(), [this](std::string_view line) {
          if (CaptureOn) CaptureWrite(line, "[fsh]");
        });
        ConvertHexToImage(lines, Image, "flash-code image");
        FUpHist.Add(".bin complete");
        UploadState = 576;
      });
      return true;
    case 576:
      FactoryFileStep([this] {
        FUpHist.Add("Processing .bin to .vxf format...");
        Blocks.Create(BlockFileName, true);
        BlockFileSummary summary = ConvertImageToBlockFile(Image, Blocks);
        Image.Discard();
        BlockCount = summary.BlockCount;
        ImageChecksumText = summary.ImageChecksumText;
        FUpHist.Add(".vxf complete");
        FUpHist.Add("Checksum is " + ImageChecksumText.str());
        UploadState = 44;
      });
      return true;
    case 599: ShowFactoryCompletion(); return true;
    default: return false;
  }
}

void TForm1::DiscardPendingInput() {
  Serial1.FlushRx();
  Serial1.FlushTx();
  ShortString discarded;
  Serial1.ReadString(discarded);
  RxText.clear();
}

// A file error here stops the job with its message (the sequencer shows it); nothing has been
// written to the unit's flash yet, and Go Back to Start lets the operator begin again.
void TForm1::FactoryFileStep(const std::function<void()>& step) {
  try {
    step();
  } catch (const OperatorError&) {
    Image.Discard();
    Blocks.Discard();
    BtnBackToStart.Show();
    throw;
  }
}

void TForm1::ShowFactoryCompletion() {
  std::optional<std::int32_t> elapsed = ElapsedMilliseconds(StartTime, GetHost().Now());
  std::string seconds = elapsed ? std::to_string(*elapsed / 1000) : "unavailable";
  FUpHist.Add("FlashCode Upload complete");
  FUpHist.Add(" ");
  std::string completed = "Factory Upload completed in " + seconds + " seconds";
  FUpHist.Add(completed);
  SucceedJob(completed);
  Label19.SetCaption("");
  Label1.SetCaption("Turn off power to the Unit and remove the Bootstrap jumpers JP1 and JP2");
  Label16.SetFontColor(clBlue);
  Label16.SetFontSize(10);
  Label16.SetCaption("Click on <Go Back to Start> to upload main Application Software");
  Blocks.Discard();
  Image.Discard();
  BtnBackToStart.Show();
  UploadState = 0;
}

}  // namespace vxf
