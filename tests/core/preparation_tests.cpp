// From "Choose File" to the ready panel: extensions, derived names, the conversion ticks with
// their announcements, the block count and estimate, and failures that must not repeat.
#include <gtest/gtest.h>

#include <filesystem>

#include "image/UploadEstimate.h"
#include "support/FormFixture.h"
#include "support/HexBuilder.h"

namespace vxf::testing {
namespace {

// Every test starts with the software panel open and the port open; Choose answers the chooser
// with a name and clicks Choose File.
class PreparationTest : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    OpenSoftwarePanel();
  }
  void Choose(const std::string& name) {
    AnswerChooserWith(name);
    form->BtnChooseFile.Click();
  }
};

// The chosen name's last extension decides the state. H86, MCS and HEX go to 104 and are converted
// to a BIN first. BIN goes to 123, and the file itself is the binary. Anything else goes to 102,
// with FileExt as the first three letters upper-cased, as "noext" gives NOE. A dot in a directory
// name, as in fw.old/noext, is not taken as an extension. Derived names replace only the last
// extension.
TEST_F(PreparationTest, TheExtensionDecidesWhatHappens) {
  struct Case {
    std::string file;
    std::int16_t state;
    std::string ext, bin, blocks;
  };
  std::filesystem::create_directory(AppFile("fw.old"));
  const Case cases[] = {
      {"APP.H86", 104, "H86", "APP.BIN", "APP.VXF"},
      {"app.h86", 104, "H86", "app.BIN", "app.VXF"},
      {"Img.mcs", 104, "MCS", "Img.BIN", "Img.VXF"},
      {"fw.hex", 104, "HEX", "fw.BIN", "fw.VXF"},
      {"flat.bin", 123, "BIN", "flat.bin", "flat.VXF"},
      {"readme.txt", 102, "TXT", "", ""},
      {"noext", 102, "NOE", "", ""},
      {"x.bin.h86", 104, "H86", "x.bin.BIN", "x.bin.VXF"},
      {"fw.v2.h86", 104, "H86", "fw.v2.BIN", "fw.v2.VXF"},
      {"img.h86.bin", 123, "BIN", "img.h86.bin", "img.h86.VXF"},
      {"fw.old/APP.H86", 104, "H86", "fw.old/APP.BIN", "fw.old/APP.VXF"},
      {"fw.old/noext", 102, "NOE", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    dir.Write(c.file, HexEnd());
    // The state, the derived names and the button are reset so that each case starts from the
    // panel as freshly opened.
    form->UploadState = 0;
    form->BinFileName.clear();
    form->BlockFileName.clear();
    form->BtnChooseFile.Show();
    Choose(c.file);
    EXPECT_EQ(form->UploadState, c.state);
    EXPECT_EQ(form->FileExt, c.ext);
    EXPECT_EQ(form->BinFileName, c.bin);
    EXPECT_EQ(form->BlockFileName, c.blocks);
    EXPECT_FALSE(form->BtnChooseFile.Visible());
    // The refusal of an unknown extension shows only on the next tick, and then Choose File is
    // offered again.
    if (c.state == 102) {
      Tick();
      EXPECT_EQ(form->Label12.Caption(), "Unexpected file extension (" + c.ext + "), choose another file");
      EXPECT_TRUE(form->BtnChooseFile.Visible()) << "the operator can choose again";
    }
    // Closes the image each case opened so the next case starts with none open.
    form->Image.Close();
  }
}

// The upper linear record 0010 places four data bytes at 1 MiB. Each pair is the state and the
// Label8 text after a tick, starting before the first one. The states run 104, 112, 123, 124, 42
// and then 0 once the estimate is shown.
TEST_F(PreparationTest, AnIntelHexFileIsConvertedOneStepPerTickWithItsAnnouncements) {
  dir.Write("APP.H86", HexUpper(0x0010) + HexData(0x0000, {1, 2, 3, 4}) + HexEnd());
  Choose("APP.H86");
  EXPECT_FALSE(form->RunBox.Visible());
  EXPECT_EQ(form->HelpTopic, 4);
  EXPECT_EQ(form->Label12.Caption(), "Preparing input file, please wait ...");
  EXPECT_EQ(form->Label12.Font().Color, clBlue);
  std::vector<std::pair<std::int16_t, std::string>> seen{{form->UploadState, form->Label8.Caption()}};
  while (form->UploadState != 0 && seen.size() < 10) {
    Tick();
    seen.emplace_back(form->UploadState, form->Label8.Caption());
  }
  const std::vector<std::pair<std::int16_t, std::string>> expected = {
      {104, "Emptying binary file:  APP.BIN ..."},      {112, "Processing .H86 input file to .BIN binary file ..."},
      {123, "Processing .BIN file to .VXF format ..."}, {124, "Processing .BIN file to .VXF format ..."},
      {42, "Processing .BIN file to .VXF format ..."},  {0, "Upload will be 1 blocks, less than 1 minute"},
  };
  EXPECT_EQ(seen, expected);
  // rfind at position 0 tests only that the caption starts with this text; the checksum after it
  // is not pinned.
  EXPECT_EQ(form->Label12.Caption().rfind("Data file conversion complete, chksum=", 0), 0u) << form->Label12.Caption();
  EXPECT_TRUE(form->RunBox.Visible());
  EXPECT_TRUE(form->BtnStartRun.Visible());
  EXPECT_EQ(form->Label15.Caption(), "THE UNIT MUST BE OFF");
  EXPECT_EQ(form->Label4.Caption(), "Click on <Start Upload> button");
  // The BIN is always the whole 4 MiB flash, and the VXF here is one 135-byte record plus the
  // 4-byte checksum.
  EXPECT_EQ(std::filesystem::file_size(AppFile("APP.BIN")), 4u * 1024 * 1024);
  EXPECT_EQ(std::filesystem::file_size(AppFile("APP.VXF")), 135u + 4);
  EXPECT_EQ(dir.Read("APP.VXF").substr(0, 6), "100000") << "a linear record of 0010 places data at 1 MiB";
}

// A .vxf needs no conversion: it reaches state 42 in the click itself. BlockCount is (409 − 4) /
// 135 = 3, and the next tick shows the estimate and returns to 0.
TEST_F(PreparationTest, ABlockFileIsReadyInTheSameClick) {
  dir.Write("ready.vxf", std::string(135 * 3, 'x') + "ABCD");
  Choose("ready.vxf");
  EXPECT_EQ(form->UploadState, 42);
  EXPECT_EQ(form->Label12.Caption(), "");
  EXPECT_EQ(form->BlockCount, 3);
  Tick();
  EXPECT_EQ(form->Label8.Caption(), "Upload will be 3 blocks, less than 1 minute");
  EXPECT_EQ(form->UploadState, 0);
}

// 200 bytes are 1.56 blocks of 128 bytes. The second block holds 72 bytes of the file and 56
// padding bytes.
TEST_F(PreparationTest, AShortBinaryImageCountsAsTheWholeFlashWithErasedBytesBeyondItsEnd) {
  std::string image(200, '\x11');  // a ragged end: 1.56 blocks
  dir.Write("short.bin", image);
  Choose("short.bin");
  Tick(3);
  ASSERT_EQ(form->UploadState, 0) << form->Label12.Caption();
  EXPECT_EQ(form->BlockCount, 2);
  // The unit sums its whole 4 MiB: the file's bytes, then 0xFF everywhere else.
  std::uint32_t sum = 200 * 0x11 + (4u * 1024 * 1024 - 200) * 0xFF;
  char expected[8];
  std::snprintf(expected, sizeof expected, "%04X", sum & 0xFFFF);
  EXPECT_EQ(form->ImageChecksumText, expected);
  std::string blocks = dir.Read("short.VXF");
  ASSERT_EQ(blocks.size(), 2u * 135 + 4);
  // The second record starts at 135, its data 6 bytes in; the 72 file bytes are skipped to reach
  // the 56 padding bytes.
  EXPECT_EQ(blocks.substr(135 + 6 + 72, 56), std::string(56, '\xFF')) << "the short last block is padded as erased";
}

// One byte over 4 MiB is refused in the click itself, with no tick, and Choose File stays offered.
TEST_F(PreparationTest, ABinaryImageLargerThanTheFlashIsRefused) {
  dir.Write("huge.bin", std::string((4u << 20) + 1, '\0'));
  Choose("huge.bin");
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0],
            "Cannot read huge.bin: The binary image is larger than the unit's flash (4 MiB): choose another file");
  EXPECT_TRUE(form->BtnChooseFile.Visible()) << "the operator can choose again";
  EXPECT_EQ(form->UploadState, 0);
}

TEST_F(PreparationTest, AFailingConversionIsSaidOnceAndTheOperatorCanChooseAgain) {
  dir.Write("bad.h86", HexData(0, {1, 2}) + ":02000000ZZ11EE\r\n" + HexEnd());
  Choose("bad.h86");
  Tick(6);
  EXPECT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], "'$ZZ' is not a valid integer value (bad.h86, line 2)");
  EXPECT_EQ(form->UploadState, 0);
  EXPECT_TRUE(form->BtnChooseFile.Visible());
  EXPECT_EQ(form->Label12.Caption(), "File preparation failed, choose another file");
  EXPECT_FALSE(std::filesystem::exists(AppFile("bad.VXF")));
}

// A file that would leave the unit without firmware never reaches the ready panel: it is refused
// in a box, no block file (nor image) is left behind, the unit is not spoken to, and the operator
// can choose again.
TEST_F(PreparationTest, AFileWithNoFirmwareIsRefusedAndTheUnitIsNotTouched) {
  // Each case gets as many ticks as its path has steps: 6 through the hex conversion, 3 from a
  // .bin and 1 for a .vxf. 32769 records is one more than the 32768 the flash holds. The cut
  // file's 137 bytes less 4 leave 133, which is no multiple of 135.
  const std::string noData =
      "holds no firmware (no data, or only erased FF bytes): there is nothing to upload, and "
      "the unit is left as it is. Choose another file";
  struct Case {
    std::string file, content, message;
    int ticks;
  } cases[] = {
      {"empty.h86", "", "empty.h86 " + noData, 6},
      {"words.h86", "hello\r\nworld\r\n", "words.h86 " + noData, 6},
      {"erased.hex", HexData(0x100, std::vector<std::uint8_t>(40, 0xFF)) + HexEnd(), "erased.hex " + noData, 6},
      {"erased.bin", std::string(4096, '\xFF'), "erased.bin " + noData, 3},
      {"none.vxf", "0000",
       "none.vxf holds no firmware (no records): there is nothing to upload, and the unit is left as it is. "
       "Choose another file",
       1},
      {"cut.vxf", std::string(137, 'x'),
       "cut.vxf is not a whole block file: its 137 bytes are not 135-byte records followed by a 4-byte checksum. "
       "Choose another file",
       1},
      {"huge.vxf", std::string(32769 * 135, 'x') + "0000",
       "huge.vxf has 32769 records, more than the unit's flash holds (32768). Choose another file", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    dir.Write(c.file, c.content);
    host.messages.clear();
    driver.TakeWritten();
    Choose(c.file);
    Tick(c.ticks);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], c.message);
    EXPECT_EQ(form->UploadState, 0);
    EXPECT_TRUE(form->BtnChooseFile.Visible());
    EXPECT_FALSE(form->Label8.Caption().starts_with("Upload will be"));
    EXPECT_EQ(form->Outcome.state, JobState::Failed);
    // The base is the name up to its first dot. The chosen .vxf or .bin is the input itself, so
    // only the other derived file is checked.
    std::string base = c.file.substr(0, c.file.find('.'));
    if (!c.file.ends_with(".vxf")) {
      EXPECT_FALSE(std::filesystem::exists(AppFile(base + ".VXF")));
    }
    if (!c.file.ends_with(".bin")) {
      EXPECT_FALSE(std::filesystem::exists(AppFile(base + ".BIN")));
    }
    // Nothing written to the port shows that the unit was never spoken to.
    EXPECT_EQ(driver.TakeWritten(), "");
  }
  // Nothing half-made is left beside them either.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
}

// A corrupt line never reaches a block file: its checksum is checked, and the failure names the
// file and the line and shows on the status line, not the step that was running.
TEST_F(PreparationTest, ALineWithAFlippedByteRefusesTheFile) {
  std::string good = HexData(0, PatternBytes(64));
  std::string flipped = good;
  // Position 10 of the second line lies inside its first data byte. Flipping that digit between 0
  // and 1 changes the value, so the line's checksum no longer matches.
  flipped[good.find('\n') + 10] = flipped[good.find('\n') + 10] == '0' ? '1' : '0';
  dir.Write("flip.h86", flipped + HexEnd());
  Choose("flip.h86");
  Tick(6);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_TRUE(host.messages[0].starts_with("Checksum error: the line's checksum byte is ")) << host.messages[0];
  EXPECT_TRUE(host.messages[0].ends_with("(flip.h86, line 2)")) << host.messages[0];
  // The same text shows on Label8, the status line, instead of the step's announcement.
  EXPECT_EQ(form->Label8.Caption(), host.messages[0]);
  EXPECT_FALSE(std::filesystem::exists(AppFile("flip.VXF")));
  EXPECT_FALSE(std::filesystem::exists(AppFile("flip.BIN")));
}

#ifndef _WIN32  // Wine makes no symbolic links; the Windows refusal of reparse points is not reached here
// Converted files are made privately and put in place whole, over whatever was there: a link
// planted at the block file's name is replaced, and the file it pointed to is left alone.
TEST_F(PreparationTest, ConvertedFilesReplaceAPlantedLinkWithoutWritingThroughIt) {
  dir.Write("victim.txt", "keep me");
  // Both derived names are links to victim.txt before the conversion starts.
  std::filesystem::create_symlink(AppFile("victim.txt"), AppFile("fw.VXF"));
  std::filesystem::create_symlink(AppFile("victim.txt"), AppFile("fw.BIN"));
  dir.Write("fw.h86", HexData(0, PatternBytes(300)) + HexEnd());
  Choose("fw.h86");
  Tick(6);
  EXPECT_TRUE(host.messages.empty()) << host.messages[0];
  EXPECT_EQ(dir.Read("victim.txt"), "keep me");
  EXPECT_FALSE(std::filesystem::is_symlink(AppFile("fw.VXF")));
  // 300 bytes make three 128-byte blocks, so the VXF is 3 × 135 + 4 bytes; victim.txt keeps its
  // text.
  EXPECT_EQ(std::filesystem::file_size(AppFile("fw.VXF")), 3u * 135 + 4);
  EXPECT_TRUE(form->BtnStartRun.Visible());
}
#endif

TEST_F(PreparationTest, AFileGoneBeforeItIsLookedAtAsksForAnother) {
  dir.Write("gone.vxf", "x");
  // The modal hook fills the dialog's name box, clicks OK and then deletes the file, so it is gone
  // before the form looks at it.
  host.onShowModal = [this](TForm& shown) {
    auto& dialog = static_cast<TForm2&>(shown);
    dialog.FileNameBox.SetText("gone.vxf");
    dialog.BtnOK.Click();
    std::filesystem::remove(AppFile("gone.vxf"));
    return dialog.ModalResult;
  };
  form->BtnChooseFile.Click();
  Tick();
  EXPECT_EQ(form->Label12.Caption(), "File does not exist, choose another file");
  EXPECT_TRUE(form->BtnChooseFile.Visible());
}

TEST_F(PreparationTest, CancellingTheChooserChangesNothing) {
  // The chooser returns 2 without filling anything in; no state, name or button changes.
  host.onShowModal = [](TForm&) { return 2; };
  form->BtnChooseFile.Click();
  EXPECT_TRUE(form->BtnChooseFile.Visible());
  EXPECT_EQ(form->UploadState, 0);
  EXPECT_TRUE(form->SourceFileName.empty());
}

TEST(UploadEstimateTest, MinutesFollowBlocksAndRate) {
  struct Case {
    std::int32_t blocks;
    std::uint16_t baud;
    std::string text;
  };
  // The cases mark where the text changes: at 57600 baud, 852 blocks is still under a minute and
  // 853 is not; 1339 is about 1 minute and 1340 about 1.5. 0 blocks is under a minute. The last
  // argument is the decimal separator.
  const Case cases[] = {
      {852, 57600, " less than 1 minute"}, {853, 57600, " about 1 minute"},     {1339, 57600, " about 1 minute"},
      {1340, 57600, " about 1.5 minutes"}, {2000, 38400, " about 2.3 minutes"}, {1000, 9600, " about 2 minutes"},
      {2000, 19200, " about 3 minutes"},   {500, 14400, " about 1.5 minutes"},  {10000, 1200, " about 1E2 minutes"},
      {0, 38400, " less than 1 minute"},   {32768, 38400, " about 37 minutes"},
  };
  for (const Case& c : cases) EXPECT_EQ(UploadTimeEstimateText(c.blocks, c.baud, '.'), c.text) << c.blocks;
  EXPECT_EQ(UploadTimeEstimateText(2000, 38400, ','), " about 2,3 minutes");
}

TEST(UploadEstimateTest, GeneralNotationKeepsTwoSignificantDigits) {
  struct Case {
    double minutes;
    std::string text;
  };
  // The argument is in quarter minutes, as 1.75 gives 7 and 10.25 gives 41. The result keeps two
  // significant digits, as 41 quarters give "10". From 100 minutes up it is written with an
  // exponent: 99.5 rounds to "1E2", and 105 gives "1.1E2".
  const Case cases[] = {{1.75, "1.8"}, {2.25, "2.3"}, {2.0, "2"},     {10.5, "11"},   {10.25, "10"},
                        {99.5, "1E2"}, {100, "1E2"},  {105, "1.1E2"}, {169, "1.7E2"}, {1000, "1E3"}};
  for (const Case& c : cases)
    EXPECT_EQ(QuarterMinutesText(static_cast<std::int64_t>(c.minutes * 4), '.'), c.text) << c.minutes;
}

}  // namespace
}  // namespace vxf::testing
