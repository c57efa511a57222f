// The file chooser: what it lists, what it accepts, and the directory it remembers.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/chooser/Chfile1.h"
#include "support/FakeHost.h"
#include "support/PlatformTexts.h"
#include "support/TempDir.h"

namespace vxf::testing {
namespace {

// Each description is followed by its mask, so pick 0 is *.vxf and pick 2 is *.h86.
const char* kFilter = "Velmora Upload (.vxf)|*.vxf|Binary (.bin)|*.bin|Intel HEX (.h86)|*.h86|Intel HEX (.mcs)|*.mcs|";

// Three separate temporary trees keep the home directory, the settings location and the files
// being browsed apart. The settings file is only created when a file is accepted.
class ChooserTest : public ::testing::Test {
 protected:
  FakeHost host;
  TempDir home, config, files;
  std::string settings = config.path() + "/vxfflash/VXFflash.set";

  // Each call builds a fresh chooser, the same way a new start of the utility reads the settings
  // file again.
  std::unique_ptr<TForm2> Create() {
    auto form = std::make_unique<TForm2>(host, settings, home.path());
    form->SetFilter(kFilter);
    return form;
  }
  std::string Settings() const { return config.Read("vxfflash/VXFflash.set"); }
};

// With no settings file the chooser opens at home. Accepting a file writes its directory followed
// by CR LF, and the next chooser opens there.
TEST_F(ChooserTest, FirstStartOpensAtHomeAndAnAcceptedFileRemembersItsDirectory) {
  std::filesystem::create_directory(files.path() + "/FirmWare");
  files.Write("FirmWare/App.vxf", "x");
  auto form = Create();
  EXPECT_EQ(form->Directory(), home.path());
  form->SetDirectory(files.path() + "/FirmWare");
  ASSERT_EQ(form->FileListBox1.Items(), std::vector<std::string>{"App.vxf"});
  form->FileListBox1.Select(0);
  EXPECT_EQ(form->FileNameBox.Text(), "App.vxf");
  EXPECT_TRUE(form->BtnOK.Visible());
  form->BtnOK.Click();
  EXPECT_EQ(form->ModalResult, 1);
  EXPECT_EQ(form->ChosenName, "App.vxf");
  EXPECT_EQ(form->ChosenPath(), files.path() + "/FirmWare/App.vxf");
  // "FirmWare" keeps its mixed case, so the stored path is not normalised to lower case.
  EXPECT_EQ(Settings(), files.path() + "/FirmWare\r\n") << "letter case is kept";

  auto next = Create();  // the next start of the utility
  EXPECT_EQ(next->Directory(), files.path() + "/FirmWare");
}

// A deleted directory, an empty line and a relative path each fall back to the home directory.
TEST_F(ChooserTest, ARememberedDirectoryThatIsGoneOpensAtHome) {
  for (std::string line : {files.path() + "/deleted", std::string(""), std::string("relative/dir")}) {
    std::filesystem::create_directories(config.path() + "/vxfflash");
    config.Write("vxfflash/VXFflash.set", line + "\r\n");
    EXPECT_EQ(Create()->Directory(), home.path()) << line;
  }
  config.Write("vxfflash/VXFflash.set", files.path() + "/\r\n");
  // "files/" with its one trailing separator still opens as the files directory itself.
  EXPECT_EQ(Create()->Directory(), files.path()) << "one trailing separator is ignored";
}

// While no file is selected, the name box shows the current mask and OK is hidden. An empty name
// hides OK too. Listing ignores letter case, so "a.VXF" is shown under *.vxf.
TEST_F(ChooserTest, TheNameBoxShowsTheMaskUntilAFileIsSelected) {
  files.Write("a.VXF", "");
  files.Write("b.bin", "");
  files.Write("c.h86", "");
  auto form = Create();
  form->SetDirectory(files.path());
  EXPECT_EQ(form->FileNameBox.Text(), "*.vxf");
  EXPECT_FALSE(form->BtnOK.Visible());
  EXPECT_EQ(form->FileListBox1.Items(), std::vector<std::string>{"a.VXF"});
  form->FilterComboBox1.Pick(2);
  EXPECT_EQ(form->FileListBox1.Items(), std::vector<std::string>{"c.h86"});
  EXPECT_EQ(form->FileNameBox.Text(), "*.h86");
  form->FileNameBox.SetText("");
  EXPECT_FALSE(form->BtnOK.Visible());
}

// A double-click with nothing selected, a name that does not exist, and Cancel all end with
// ModalResult 2. ModalResult is reset to 0 between steps so each check sees its own outcome. The
// settings file is never created.
TEST_F(ChooserTest, NamesThatAreNoExistingFileCloseAsCancelledWithoutWriting) {
  files.Write("real.vxf", "");
  auto form = Create();
  form->SetDirectory(files.path());
  form->FileListBox1.DoubleClick();  // empty selection: the box still shows the mask
  EXPECT_EQ(form->ModalResult, 2);
  form->ModalResult = 0;
  form->FileNameBox.SetText("missing.vxf");
  form->BtnOK.Click();
  EXPECT_EQ(form->ModalResult, 2);
  form->ModalResult = 0;
  form->FileNameBox.SetText("real.vxf");
  form->BtnCancel.Click();
  EXPECT_EQ(form->ModalResult, 2);
  EXPECT_FALSE(std::filesystem::exists(settings));
}

// The "sub" entry is located by its ending rather than by position, since the list may hold other
// entries. Entry 0 leads to the root of the path.
TEST_F(ChooserTest, ADirectoryDoubleClickMovesTheLists) {
  std::filesystem::create_directory(files.path() + "/sub");
  files.Write("sub/x.vxf", "");
  auto form = Create();
  form->SetDirectory(files.path());
  const auto& lines = form->DirectoryListBox1.Items();
  auto sub = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.ends_with("sub"); });
  ASSERT_NE(sub, lines.end());
  form->DirectoryListBox1.Select(static_cast<int>(sub - lines.begin()));
  form->DirectoryListBox1.DoubleClick();
  // Compared as paths: Windows writes its own separator.
  EXPECT_EQ(std::filesystem::path(form->Directory()), std::filesystem::path(files.path()) / "sub");
  EXPECT_EQ(form->CurDirLbl.Caption(), ".../sub");
  EXPECT_EQ(form->FileListBox1.Items(), std::vector<std::string>{"x.vxf"});
  form->DirectoryListBox1.Select(0);
  form->DirectoryListBox1.DoubleClick();
  EXPECT_EQ(std::filesystem::path(form->Directory()), std::filesystem::path(files.path()).root_path());
}

// The drive list is {no-disc, root}. Picking no-disc, whose path does not exist, leaves both the
// directory and the selected drive as they were. Picking the root opens at the root and shows it
// in the box.
TEST_F(ChooserTest, TheDriveBoxFollowsTheDirectoryAndAPickedDriveOpensAtItsRoot) {
  namespace fs = std::filesystem;
  const std::string root = fs::path(files.path()).root_path().make_preferred().string();
  const std::string empty = files.path() + "/no-disc";  // a drive with nothing in it
  TForm2 form(host, settings, home.path(), {empty, root});
  form.SetDirectory(files.path());
  EXPECT_EQ(form.DriveComboBox1.ItemIndex(), 1);
  form.DriveComboBox1.Pick(0);
  EXPECT_EQ(form.Directory(), files.path());
  EXPECT_EQ(form.DriveComboBox1.ItemIndex(), 1);
  form.DriveComboBox1.Pick(1);
  EXPECT_EQ(fs::path(form.Directory()), fs::path(root));
  EXPECT_EQ(form.DriveComboBox1.Text(), root);
  // A name typed with its drive is taken as it stands, not inside the directory shown.
  EXPECT_EQ(PathInDirectory(files.path(), root + "App.vxf"), root + "App.vxf");
  // A relative name is joined to the shown directory with "/".
  EXPECT_EQ(PathInDirectory(files.path(), "App.vxf"), files.path() + "/App.vxf");
}

// A directory sitting at the settings path makes writing fail. The user is told once, with
// kDirectoryInTheWayMessage, and the file is still accepted with ModalResult 1.
TEST_F(ChooserTest, ASettingsFileThatCannotBeWrittenIsSaidButTheFileIsAccepted) {
  std::filesystem::create_directories(settings);  // a directory where the file should be
  files.Write("a.vxf", "");
  auto form = Create();
  form->SetDirectory(files.path());
  form->FileListBox1.Select(0);
  form->BtnOK.Click();
  EXPECT_EQ(form->ModalResult, 1);
  EXPECT_EQ(host.messages, std::vector<std::string>{kDirectoryInTheWayMessage});
}

// The mask must cover the whole name. "*" may span dots, "?" stands for exactly one character, and
// letter case is ignored.
TEST(MatchesMaskTest, WildcardsIgnoreLetterCase) {
  EXPECT_TRUE(MatchesMask("APP.H86", "*.h86"));
  EXPECT_TRUE(MatchesMask("a.b.vxf", "*.vxf"));
  EXPECT_FALSE(MatchesMask("app.h86.bak", "*.h86"));
  EXPECT_TRUE(MatchesMask("x1.bin", "x?.*"));
  EXPECT_FALSE(MatchesMask("x.bin", "x?.*"));
}

}  // namespace
}  // namespace vxf::testing
