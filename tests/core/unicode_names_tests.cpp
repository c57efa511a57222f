// Folders and files whose names no single code page holds ("Прошивка 固件"): the utility keeps
// the names in UTF-8 and the system sees its files under those very names, as any other program
// listing the folder does. On Windows this is the wide file calls' work.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/TextFile.h"
#include "app/Uflash.h"
#include "app/chooser/Chfile1.h"
#include "image/BinaryFile.h"
#include "support/FakeCommDriver.h"
#include "support/FakeHost.h"
#include "support/HexBuilder.h"
#include "support/TempDir.h"

namespace vxf::testing {
namespace {

namespace fs = std::filesystem;

// Both names mix scripts that no single code page holds, and every test builds its paths from them
// as UTF-8 bytes.
const std::string kFolder = "Прошивка 固件";
const std::string kFile = "固件 v2.h86";

// The names in a folder as the file system lists them, sorted.
std::vector<std::string> Listed(const std::string& folder) {
  std::vector<std::string> names;
  // The UTF-8 folder goes through NativePath before the file system sees it. Each name comes back
  // through u8string, so the list holds UTF-8 bytes whatever the platform's own path type is.
  for (const auto& entry : fs::directory_iterator(NativePath(folder))) {
    std::u8string name = entry.path().filename().u8string();
    names.emplace_back(name.begin(), name.end());
  }
  // The directory iterator's order is unspecified, so sorting by bytes lets the tests compare
  // against fixed lists.
  std::sort(names.begin(), names.end());
  return names;
}

class UnicodeNamesTest : public ::testing::Test {
 protected:
  FakeHost host;
  FakeCommDriver driver{host};
  TempDir dir;
  const std::string folder = dir.path() + "/" + kFolder;
  const std::string settings = dir.path() + "/config/VXFflash.set";
  // The window is declared after the chooser it is attached to, so it is destroyed first.
  std::unique_ptr<TForm2> chooser;
  std::unique_ptr<TForm1> form;

  void SetUp() override { fs::create_directory(NativePath(folder)); }

  // The window with AppDir, the folder of its capture log and port memory, in `folder`.
  void CreateForm() {
    // The old window is destroyed while the chooser it was attached to still exists; the second
    // CreateForm call in a test relies on this order.
    form.reset();
    chooser = std::make_unique<TForm2>(host, settings, dir.path());
    form = std::make_unique<TForm1>(host, driver, folder + "/");
    form->AttachChooser(*chooser);
    form->Activate();
  }

  void Tick(int count) {
    for (int i = 0; i < count; ++i) form->Timer1Timer();
  }

  // Three ticks after Software Upload is clicked, the chosen port has been written to the port
  // memory, which the third test reads back.
  void OpenPort(const std::string& port) {
    form->CommPortBox.SelectItem(port);
    form->Btn2Upload.Click();
    Tick(3);
  }
};

TEST_F(UnicodeNamesTest, TheChooserListsOpensAndRemembersThem) {
  dir.Write(kFolder + "/" + kFile, HexEnd());
  dir.Write(kFolder + "/Образ.bin", "");
  TForm2 form(host, settings, dir.path());
  // Only .h86 names pass the filter, so the .bin file written beside the source never shows in the
  // file list.
  form.SetFilter("Intel HEX (.h86)|*.h86|");
  const std::vector<std::string>& directories = form.DirectoryListBox1.Items();
  auto entry = std::find_if(directories.begin(), directories.end(),
                            [](const std::string& line) { return line.ends_with("  " + kFolder); });
  ASSERT_NE(entry, directories.end()) << "the folder is listed under its name";
  form.DirectoryListBox1.Select(static_cast<int>(entry - directories.begin()));
  form.DirectoryListBox1.DoubleClick();
  // The chooser writes the system's own separators (on Windows a backslash), as paths compare.
  EXPECT_EQ(NativePath(form.Directory()), NativePath(folder));
  EXPECT_EQ(form.CurDirLbl.Caption(), ".../" + kFolder);
  ASSERT_EQ(form.FileListBox1.Items(), std::vector<std::string>{kFile});
  form.FileListBox1.Select(0);
  form.BtnOK.Click();
  EXPECT_EQ(form.ModalResult, 1);
  EXPECT_EQ(NativePath(form.ChosenPath()), NativePath(folder + "/" + kFile));
  // The settings file holds the chosen directory followed by a CRLF, and a new chooser built on
  // that file opens there.
  EXPECT_EQ(dir.Read("config/VXFflash.set"), form.Directory() + "\r\n");
  EXPECT_EQ(TForm2(host, settings, dir.path()).Directory(), form.Directory()) << "the next start opens there";
}

TEST_F(UnicodeNamesTest, AnImageIsConvertedBesideItsSourceUnderTheSameName) {
  dir.Write(kFolder + "/" + kFile, HexData(0, PatternBytes(300)) + HexEnd());
  CreateForm();
  OpenPort("1");
  // The modal hook plays the operator: it points the dialog at the folder, types the name, clicks
  // OK and returns the dialog's result.
  host.onShowModal = [this](TForm& shown) {
    auto& dialog = static_cast<TForm2&>(shown);
    dialog.SetDirectory(folder);
    dialog.FileNameBox.SetText(kFile);
    dialog.BtnOK.Click();
    return dialog.ModalResult;
  };
  form->BtnChooseFile.Click();
  // The conversion gets at most twenty ticks to finish and leave the job idle.
  for (int i = 0; i < 20 && form->UploadState != 0; ++i) Tick(1);
  // The streamed front() is evaluated only when the expectation fails, that is, only when the list
  // is not empty.
  EXPECT_TRUE(host.messages.empty()) << host.messages.front();
  EXPECT_TRUE(form->BtnStartRun.Visible()) << form->Label12.Caption();
  // Sorted by bytes, the converted .BIN and .VXF files come before the source, because 'B' (0x42)
  // and 'V' (0x56) precede 'h' (0x68).
  EXPECT_EQ(Listed(folder), (std::vector<std::string>{"固件 v2.BIN", "固件 v2.VXF", kFile}));
  EXPECT_EQ(fs::file_size(NativePath(folder + "/固件 v2.VXF")), 3u * 135 + 4);
}

TEST_F(UnicodeNamesTest, TheCaptureLogAndThePortMemoryLiveInAnAppDirSoNamed) {
  CreateForm();
  form->BtnCaptureFile.Click();
  form->CaptureWrite("55", "[pn]");
  form->BtnCaptureFile.Click();
  EXPECT_TRUE(host.messages.empty()) << host.messages.front();
  OpenPort("3");
  EXPECT_EQ(Listed(folder), (std::vector<std::string>{"Capture.txt", "commsUP.txt"}));
  EXPECT_EQ(dir.Read(kFolder + "/Capture.txt"), "[start]\r\n09:05:33[pn]55\r\n");
  EXPECT_EQ(dir.Read(kFolder + "/commsUP.txt"), "3,38400\r\n");
  CreateForm();
  EXPECT_EQ(form->CommPortBox.Text(), "3") << "the memory is read back at start-up";
}

TEST_F(UnicodeNamesTest, FilesAreWrittenReadAndReplacedUnderTheirNames) {
  const std::string text = folder + "/Заметки.txt", image = folder + "/固件.bin";
  WriteTextLines(text, {"один", "二"});
  EXPECT_TRUE(FileExists(text));
  EXPECT_EQ(ReadTextLines(text), (std::vector<std::string>{"один", "二"}));
  const std::vector<std::uint8_t> bytes{1, 2, 3};
  {
    BinaryFile file;
    // A Private file takes its real name only on Publish; Discard on the second file leaves
    // nothing behind, as the listing below shows.
    file.Open(image, BinaryFile::Mode::Private);
    file.Write(bytes);
    file.Close();
    file.Publish();
  }
  {
    BinaryFile dropped;
    dropped.Open(folder + "/丢弃.bin", BinaryFile::Mode::Private);
    dropped.Write(bytes);
    dropped.Discard();
  }
  EXPECT_EQ(Listed(folder), (std::vector<std::string>{"Заметки.txt", "固件.bin"})) << "no private file is left";
  BinaryFile file;
  file.Open(image, BinaryFile::Mode::ReadOnly);
  std::vector<std::uint8_t> read(8);
  // Read fills at most the eight bytes given and returns how many it read, here three, so the
  // resize trims the vector to those bytes.
  read.resize(file.Read(read));
  EXPECT_EQ(read, bytes);
}

}  // namespace
}  // namespace vxf::testing
