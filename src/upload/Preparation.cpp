// From "Choose File" to the ready panel: the choice of the file, the decision by its extension,
// the conversions one per tick, the opening and counting of the block file, and the estimate.
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "app/TextFile.h"
#include "app/Uflash.h"
#include "forms/Errors.h"
#include "image/HexToImage.h"
#include "image/ImageToBlocks.h"
#include "image/UploadEstimate.h"

namespace vxf {

namespace {
std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}
}  // namespace

std::string TForm1::FilePath(const ShortString& name) const { return PathInDirectory(CurrentDirectory, name); }

void TForm1::BtnChooseFileClick() {
  if (!Form2) throw OperatorError("The file chooser is not available");
  Form2->Refresh();
  Form2->ModalResult = 0;
  if (GetHost().ShowModal(*Form2) != 1) return;
  SourceFileName = Form2->ChosenName;
  CurrentDirectory = Form2->Directory();
  BeginJob();
  if (FileExists(FilePath(SourceFileName))) {
    PrepareInputFile();
  } else {
    UploadState = 101;
  }
  BtnChooseFile.Hide();
}

void TForm1::PrepareInputFile() {
  Gauge.Hide();
  // The type is what follows the last "." of the file's own name: "fw.v2.h86" is Intel HEX, and
  // a "." in a directory name does not count. The .BIN and .VXF are named after what precedes
  // it, beside the file.
  std::string_view name = SourceFileName.view();
  std::size_t slash = name.rfind('/');
  std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot < nameStart) {
    FileExt = UpperCase(name.substr(nameStart, 3));
    BaseName.clear();
  } else {
    FileExt = UpperCase(name.substr(dot + 1, 3));
    BaseName = name.substr(0, dot);
  }
  std::int16_t next = 102;  // an extension the utility does not take
  if (FileExt == "MCS" || FileExt == "H86") {
    RunBox.Hide();
    HelpTopic = 4;
    BlockFileName = BaseName + ".VXF";
    BinFileName = BaseName + ".BIN";
    Label12.SetCaption("Preparing input file, please wait ...");
    Label12.SetFontColor(clBlue);
    Label8.SetCaption("Emptying binary file:  " + BinFileName.str() + " ...");
    next = 104;
  } else if (FileExt == "BIN") {
    RunBox.Hide();
    HelpTopic = 4;
    BinFileName = SourceFileName;
    BlockFileName = BaseName + ".VXF";
    Label12.SetCaption("Preparing input file, please wait ...");
    Label12.SetFontColor(clBlue);
    Label8.SetCaption("Converting .BIN file to .VXF format ...");
    // A flat image is the unit's whole flash: what lies past its end counts as erased.
    Image.OpenExisting(FilePath(BinFileName), kSoftwareImageRecords);
    next = 123;
  } else if (FileExt == "VXF") {
    BlockFileName = SourceFileName;
    OpenBlockFileReady();
    next = 42;
  }
  UploadState = next;
}

void TForm1::OpenBlockFileReady() {
  Gauge.Hide();
  Label10.Hide();
  Label2.SetCaption("");
  Label12.SetCaption("");
  Blocks.Open(FilePath(BlockFileName));
  BtnRepeatUpload.Hide();
  RunBox.Show();
  BtnStartRun.Show();
  HelpTopic = 4;
  BlockCount = Blocks.CountRecords();
  Serial1.SetBaudrate(UploadBaud);
  UploadState = 42;
}

std::string TForm1::UploadTimeEstimate() {
  return UploadTimeEstimateText(BlockCount, Serial1.Baudrate(), GetHost().DecimalSeparator());
}

bool TForm1::RunPreparationStep(std::int16_t state) {
  switch (state) {
    case 101:
      Label12.SetCaption("File does not exist, choose another file");
      FailJob(Label12.Caption());
      BtnChooseFile.Show();
      UploadState = 0;
      return true;
    case 102:
      Label12.SetCaption("Unexpected file extension (" + FileExt.str() + "), choose another file");
      FailJob(Label12.Caption());
      BtnChooseFile.Show();
      UploadState = 0;
      return true;
    case 104:
      RunConversionStep([this] {
        CreateEmptyImage(Image, FilePath(BinFileName), true);
        Label8.SetCaption("Processing .H86 input file to .BIN binary file ...");
        UploadState = 112;
      });
      return true;
    case 112:
      RunConversionStep([this] {
        ConvertHexFileToImage(FilePath(SourceFileName), Image);
        Label8.SetCaption("Processing .BIN file to .VXF format ...");
        UploadState = 123;
      });
      return true;
    case 123:
      RunConversionStep([this] {
        Blocks.Create(FilePath(BlockFileName));
        UploadState = 124;
      });
      return true;
    case 124:
      RunConversionStep([this] {
        BlockFileSummary summary = ConvertImageToBlockFile(Image, Blocks);
        BlockCount = summary.BlockCount;
        ImageChecksumText = summary.ImageChecksumText;
        Label12.SetCaption("Data file conversion complete, chksum=" + ImageChecksumText.str());
        Label12.SetFontColor(clBlack);
        RunBox.Show();
        UploadState = 42;
      });
      return true;
    case 42: ShowReadyPanel(); return true;
    default: return false;
  }
}

// A conversion that fails says why once (the sequencer shows the message and stops the job),
// closes what it opened, removes a block file it left incomplete so that it can never be sent
// as if it were whole, and offers "Choose File" again.
void TForm1::RunConversionStep(const std::function<void()>& step) {
  try {
    step();
  } catch (const OperatorError&) {
    bool blockFileBegun = UploadState == 124;
    try {
      Image.Close();
    } catch (const OperatorError&) {
    }
    try {
      Blocks.Close();
    } catch (const OperatorError&) {
    }
    if (blockFileBegun) std::remove(FilePath(BlockFileName).c_str());
    Label12.SetCaption("File preparation failed, choose another file");
    BtnChooseFile.Show();
    throw;
  }
}

void TForm1::ShowReadyPanel() {
  Label2.SetCaption("");
  Label15.SetCaption("THE UNIT MUST BE OFF");
  Label15.SetFontSize(12);
  Label15.SetFontColor(clRed);
  Label4.SetCaption("Click on <Start Upload> button");
  Label4.SetFontColor(clBlue);
  Label4.SetFontSize(12);
  BtnStartRun.Show();
  Label8.SetCaption("Upload will be " + std::to_string(BlockCount) + " blocks," + UploadTimeEstimate());
  Label8.SetFontColor(clBlue);
  UploadState = 0;
}

}  // namespace vxf
