// `convert`: the files it writes are byte for byte the ones the window's preparation writes for the
// same input, and what it prints is what the window shows on its ready panel.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "CliTestSupport.h"
#include "app/Uflash.h"
#include "cli/Usage.h"
#include "support/FakeCommDriver.h"
#include "support/FakeHost.h"
#include "support/HexBuilder.h"

namespace vxf::cli::testing {
namespace {

// What the window's ready panel shows once a file is prepared.
struct ReadyPanel {
  std::int32_t blocks = 0;
  std::string checksum;
  std::string estimate;
};

// The window itself, driven as its own tests drive it: Software Upload at `baud`, Choose File
// answered with `name` in `directory`, ticks until the ready panel.
ReadyPanel PrepareInTheWindow(const std::string& directory, const std::string& name, const std::string& baud) {
  vxf::testing::FakeHost host;
  vxf::testing::FakeCommDriver driver(host);
  // The chooser keeps its settings under directory/settings, and the window works in directory.
  TForm2 chooser(host, directory + "/settings/VXFflash.set", directory);
  TForm1 form(host, driver, directory + "/");
  form.AttachChooser(chooser);
  form.Activate();
  form.BaudRateBox.SetText(baud);
  form.Btn2Upload.Click();
  // The timer has to run before Choose File is pressed, so the window reaches the step that
  // follows the upload click.
  for (int tick = 0; tick < 3; ++tick) form.Timer1Timer();
  // The modal dialog is answered by filling in the name and pressing OK, and the result it sets
  // goes back to the window.
  host.onShowModal = [name](TForm& shown) {
    auto& dialog = static_cast<TForm2&>(shown);
    dialog.FileNameBox.SetText(name);
    dialog.BtnOK.Click();
    return dialog.ModalResult;
  };
  form.BtnChooseFile.Click();
  // The window is ready when UploadState is back to 0, allowing at most ten ticks; Label12's
  // caption explains a failure.
  for (int tick = 0; tick < 10 && form.UploadState != 0; ++tick) form.Timer1Timer();
  EXPECT_TRUE(form.BtnStartRun.Showing()) << form.Label12.Caption();
  // No message box may have been raised along the way.
  EXPECT_TRUE(host.messages.empty());
  return {form.BlockCount, form.ImageChecksumText.str(), form.UploadTimeEstimate()};
}

class CliConvertTest : public CliSessionTest {
 protected:
  std::string Window(const std::string& name) const { return dir.path() + "/window/" + name; }
  // A file that cannot be opened reads as an empty string.
  static std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(CliConvertTest, WritesWhatTheWindowWritesAndPrintsWhatItShows) {
  struct Case {
    std::string file;
    std::string content;
    std::string baud;
    std::string blockFile, imageFile;  // what both write beside the file ("" for none)
  };
  // 2100 whole 128-byte blocks plus a partial one of 77 bytes, so the last block is padded.
  auto data = PatternBytes(2100 * 128 + 77, 11);
  std::string hex = IntelHexOf(data);
  // The raw first 3000 bytes, for the .bin case, which gets a block file but no image file.
  std::string flat(reinterpret_cast<const char*>(data.data()), 3000);
  const Case cases[] = {
      {"app.h86", hex, "38400", "app.VXF", "app.BIN"},
      {"Img.mcs", hex, "9600", "Img.VXF", "Img.BIN"},
      {"flat.bin", flat, "57600", "flat.VXF", ""},
  };
  std::filesystem::create_directories(Window(""));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Write(c.file, c.content);
    // The window gets its own copy in its own directory, so neither side's output can be mistaken
    // for the other's.
    std::ofstream(Window(c.file), std::ios::binary) << c.content;
    ASSERT_EQ(Run({"convert", work + "/" + c.file, "--baud", c.baud, "--app-dir", app}), kExitSucceeded) << err.str();
    ReadyPanel window = PrepareInTheWindow(Window(""), c.file, c.baud);

    std::string blocks = Content(work + "/" + c.blockFile);
    // An empty block file would make both reads equal by absence, so it must be present first.
    ASSERT_FALSE(blocks.empty());
    EXPECT_TRUE(blocks == Content(Window(c.blockFile))) << "the block files differ";
    if (!c.imageFile.empty()) {
      EXPECT_TRUE(Content(work + "/" + c.imageFile) == Content(Window(c.imageFile)));
    }
    // The window pads its estimate with leading spaces, and the printed line carries it without
    // them.
    std::string estimate = window.estimate.substr(window.estimate.find_first_not_of(' '));
    EXPECT_EQ(LinesOf(out.str()), (std::vector<std::string>{
                                      "Block file: " + work + "/" + c.blockFile,
                                      "Blocks: " + std::to_string(window.blocks),
                                      "Image checksum: " + window.checksum,
                                      "Upload time: " + estimate + " at " + c.baud + " baud",
                                      work + "/" + c.file + ": succeeded: prepared " + work + "/" + c.blockFile,
                                  }));
    EXPECT_EQ(err.str(), "");
  }
}

TEST_F(CliConvertTest, ABlockFileIsOnlyCountedAndNothingIsWritten) {
  // A .vxf is taken as a ready block file: three 135-byte runs plus four more bytes count as 3
  // blocks.
  Write("ready.vxf", std::string(135 * 3, 'x') + "ABCD");
  ASSERT_EQ(Run({"convert", work + "/ready.vxf", "--app-dir", app}), kExitSucceeded) << err.str();
  EXPECT_EQ(LinesOf(out.str())[1], "Blocks: 3");
  EXPECT_FALSE(HasLineStarting(out.str(), "Image checksum:"));
  // Only the input file is left in work.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work), std::filesystem::directory_iterator()), 1);
}

TEST_F(CliConvertTest, AFileThePreparationRefusesFailsWithTheWindowsWords) {
  struct Case {
    std::string file, content, error;
  };
  const Case cases[] = {
      {"notes.txt", "hello", "Unexpected file extension (TXT), choose another file"},
      // The window reads the extension after the last dot of the name.
      {"fw.h86.txt", vxf::testing::HexEnd(), "Unexpected file extension (TXT), choose another file"},
      {"bad.h86", vxf::testing::HexData(0, {1}) + ":01000100GGEE\r\n",
       "'$GG' is not a valid integer value (bad.h86, line 2)"},
      {"words.h86", "hello\r\nworld\r\n",
       "words.h86 holds no firmware (no data, or only erased FF bytes): there is nothing to upload, and the unit is "
       "left as it is. Choose another file"},
      {"flipped.hex", vxf::testing::HexData(0, {1}) + ":0100010023DC\r\n",
       "Checksum error: the line's checksum byte is DC, its bytes need DB (flipped.hex, line 2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Write(c.file, c.content);
    EXPECT_EQ(Run({"convert", work + "/" + c.file, "--app-dir", app}), kExitJobFailed);
    EXPECT_EQ(LinesOf(err.str()), std::vector<std::string>{"vxfflash-cli: " + work + "/" + c.file + ": " + c.error});
    EXPECT_EQ(LinesOf(out.str()).back(), work + "/" + c.file + ": failed: " + c.error);
    // The base runs to the first dot, so "fw.h86.txt" checks that no fw.VXF appears.
    std::string base = c.file.substr(0, c.file.find('.'));
    EXPECT_FALSE(std::filesystem::exists(work + "/" + base + ".VXF")) << "no block file is written";
  }
}

// An upload of a file with no firmware fails before anything reaches the unit: its flash stays as
// it was, with nothing erased.
TEST_F(CliConvertTest, AnUploadOfAFileWithNoFirmwareNeverTouchesTheUnit) {
  // An empty file holds no firmware at all.
  Write("empty.h86", "");
  std::string flashOut = work + "/flash.bin";
  EXPECT_EQ(
      Run({"upload", "--simulate", "--port", "1", "--app-dir", app, "--sim-flash-out", flashOut, work + "/empty.h86"}),
      kExitJobFailed);
  EXPECT_TRUE(HasLineStarting(out.str(), "COM1: failed: empty.h86 holds no firmware")) << out.str();
  // The simulated flash may not be written out at all; if it is, every byte is still the erased
  // FF.
  if (std::filesystem::exists(flashOut)) {
    std::ifstream in(flashOut, std::ios::binary);
    std::string flash{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(flash.find_first_not_of('\xFF'), std::string::npos) << "the unit was never written";
  }
  // The unit's counters show that no byte was heard and no erase was done.
  const sim::Unit* unit = Jobs()[0]->SimulatedUnit();
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->Counters().bytesHeard, 0u) << "nothing was sent to the unit";
  EXPECT_EQ(unit->Counters().erases, 0u);
}

}  // namespace
}  // namespace vxf::cli::testing
