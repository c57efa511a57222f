// From "Choose File" to the ready panel: the choice of the file, the decision by its extension,
// the conversions one per tick, the opening and counting of the block file, and the estimate.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "app/TextFile.h"
#include "app/Uflash.h"
#include "forms/Errors.h"
#include "image/FileCreation.h"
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

// A file error of the preparation says which file, where, and what the operator can do about it.
[[noreturn]] void ThrowNamed(const InOutError& error, std::string_view what) {
  std::string text = std::string(what) + ": ";
  switch (error.Code()) {
    case EACCES:
    case EPERM:
    case EROFS: text += "the folder is read-only. Copy the file to a folder you can write."; break;
    default: text += error.what(); break;
  }
  throw InOutError(error.Code(), text);
}

template <typename Step>
void NamingFile(std::string_view what, Step step) {
  try {
    step();
  } catch (const InOutError& error) {
    ThrowNamed(error, what);
  }
}

std::string NoFirmwareText(std::string_view file, std::string_view why) {
  return std::string(FileNameOf(file)) + " holds no firmware (" + std::string(why) +
         "): there is nothing to upload, and the unit is left as it is. Choose another file";
}

std::string Beside(const std::string& made, const std::string& source) {
  return "Cannot write " + std::string(FileNameOf(made)) + " beside " + std::string(FileNameOf(source));
}
}  // namespace

std::string TForm1::FilePath(const std::string& name) const { return PathInDirectory(CurrentDirectory, name); }

void TForm1::BtnChooseFileClick() {
  if (!Form2) throw OperatorError("The file chooser is not available");
  Form2->Refresh();
  Form2->ModalResult = 0;
  if (GetHost().ShowModal(*Form2) != 1) return;
  SourceFileName = Form2->ChosenName;
  CurrentDirectory = Form2->Directory();
  BeginJob();
  if (FileExists(FilePath(SourceFileName))) {
    try {
      PrepareInputFile();
    } catch (const OperatorError& error) {
      // Refused in the click (a block file that is not whole, a binary image that does not fit):
      // the job ends here, and Choose File stays for another choice.
      FailJob(error.what());
      throw;
    }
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
  std::string_view name = SourceFileName;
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
  if (FileExt == "MCS" || FileExt == "H86" || FileExt == "HEX") {
    RunBox.Hide();
    HelpTopic = 4;
    BlockFileName = BaseName + ".VXF";
    BinFileName = BaseName + ".BIN";
    Label12.SetCaption("Preparing input file, please wait ...");
    Label12.SetFontColor(clBlue);
    Label8.SetCaption("Emptying binary file:  " + BinFileName + " ...");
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
    NamingFile("Cannot read " + std::string(FileNameOf(BinFileName)),
               [this] { Image.OpenExisting(FilePath(BinFileName), kSoftwareImageRecords); });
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
  NamingFile("Cannot read " + std::string(FileNameOf(BlockFileName)), [this] { Blocks.Open(FilePath(BlockFileName)); });
  CheckBlockFileSize();
  BtnRepeatUpload.Hide();
  RunBox.Show();
  BtnStartRun.Show();
  HelpTopic = 4;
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
        NamingFile(Beside(BinFileName, SourceFileName),
                   [this] { CreateEmptyImage(Image, FilePath(BinFileName), true, true); });
        Label8.SetCaption("Processing .H86 input file to .BIN binary file ...");
        UploadState = 112;
      });
      return true;
    case 112:
      RunConversionStep([this] {
        NamingFile("Cannot convert " + std::string(FileNameOf(SourceFileName)),
                   [this] { ConvertHexFileToImage(FilePath(SourceFileName), Image); });
        Label8.SetCaption("Processing .BIN file to .VXF format ...");
        UploadState = 123;
      });
      return true;
    case 123:
      RunConversionStep([this] {
        NamingFile(Beside(BlockFileName, SourceFileName), [this] { Blocks.Create(FilePath(BlockFileName), true); });
        UploadState = 124;
      });
      return true;
    case 124:
      RunConversionStep([this] {
        BlockFileSummary summary;
        NamingFile(Beside(BlockFileName, SourceFileName), [&] { summary = ConvertImageToBlockFile(Image, Blocks); });
        // An image with nothing but erased flash would erase the unit and leave it without
        // firmware: it never reaches the ready panel.
        if (summary.BlockCount == 0)
          throw ConvertError(NoFirmwareText(SourceFileName, "no data, or only erased FF bytes"));
        // Another program may hold the finished files of the same source open (Windows lets no
        // file so held be replaced): this job then keeps its own block file, under its own name.
        NamingFile(Beside(BinFileName, SourceFileName), [this] {
          if (!Image.TryPublish()) Image.Discard();
        });
        NamingFile(Beside(BlockFileName, SourceFileName), [this] {
          if (!Blocks.TryPublish()) BlockFileName = Blocks.PrivatePath();
        });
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
  } catch (const OperatorError& error) {
    // The files being made are private until whole, so dropping them leaves nothing half-written
    // where the chosen file's block file belongs.
    Image.Discard();
    Blocks.Discard();
    Label12.SetCaption("File preparation failed, choose another file");
    Label8.SetCaption(error.what());
    Label8.SetFontColor(clRed);
    BtnChooseFile.Show();
    throw;
  }
}

// A block file is whole records and a trailer; one that is not, or holds nothing, or more than
// the unit's flash, is never sent.
void TForm1::CheckBlockFileSize() {
  std::uint64_t size = 0;
  std::int32_t records = 0;
  try {
    size = Blocks.Size();
    records = Blocks.CountRecords();
  } catch (const InOutError& error) {
    Blocks.Close();
    ThrowNamed(error, "Cannot read " + std::string(FileNameOf(BlockFileName)));
  }
  std::string name(FileNameOf(BlockFileName));
  std::string refusal;
  if (size % BlockRecord::kSize != kTrailerSize)
    refusal = name + " is not a whole block file: its " + std::to_string(size) +
              " bytes are not 135-byte records followed by a 4-byte checksum. Choose another file";
  else if (records == 0)
    refusal = NoFirmwareText(BlockFileName, "no records");
  else if (static_cast<std::uint32_t>(records) > kSoftwareImageRecords)
    refusal = name + " has " + std::to_string(records) + " records, more than the unit's flash holds (" +
              std::to_string(kSoftwareImageRecords) + "). Choose another file";
  if (!refusal.empty()) {
    Blocks.Close();
    throw ConvertError(refusal);
  }
  BlockCount = records;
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
