// The file chooser as the operator meets it: Software Upload, the port opens, "Choose File"
// brings up the dialog over the main window, and what is done in the dialog's own widgets
// decides whether the window moves on to the file.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "MainWindowHarness.h"

// Failed checks on texts then show the texts.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace vxf::gui::testing {
namespace {

constexpr int kBlocks = 3;

void WriteFile(const std::string& path, const std::string& content) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A firmware folder beside the program's files: one block file of kBlocks records with its
// trailer, a flat image, and a folder of older releases.
struct Firmware {
  explicit Firmware(const MainWindowHarness& h) : directory(h.Path("firmware")) {
    WriteFile(directory + "/APP.vxf", std::string(135 * kBlocks, 'x') + "ABCD");
    WriteFile(directory + "/other.bin", std::string(256, '\xFF'));
    std::filesystem::create_directories(directory + "/old");
  }
  std::string directory;
};

// The widget bound to a control of the dialog. Nothing may be thrown through the modal loop, so
// a missing one fails the test and stands in as a widget of the dialog's own.
template <typename Widget>
Widget& In(QDialog& dialog, const char* name) {
  if (auto* widget = dialog.findChild<Widget*>(QString::fromLatin1(name))) return *widget;
  ADD_FAILURE() << "no bound widget " << name;
  auto* standIn = new Widget(&dialog);
  standIn->hide();
  return *standIn;
}

QStringList Lines(const QListWidget& list) {
  QStringList lines;
  for (int row = 0; row < list.count(); ++row) lines << list.item(row)->text().trimmed();
  return lines;
}

// Where the operator points at a line of a list; the directory list indents its lines.
QPoint LineCentre(QListWidget& list, const QString& text) {
  for (int row = 0; row < list.count(); ++row)
    if (list.item(row)->text().trimmed() == text) return list.visualItemRect(list.item(row)).center();
  ADD_FAILURE() << "no line " << text.toStdString() << " in " << list.objectName().toStdString();
  return {-1, -1};
}

void ClickLine(QListWidget& list, const QString& text) {
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, LineCentre(list, text));
}

void DoubleClickLine(QListWidget& list, const QString& text) {
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, LineCentre(list, text));
}

// Software Upload on the scripted port, up to the moment "Choose File" is offered.
void ReachChooseFile(MainWindowHarness& h) {
  h.Click("Btn2Upload");
  ASSERT_TRUE(h.RunUntil([&] { return h.Shown("BtnChooseFile"); }));
}

TEST(Chooser, PickingABlockFileInTheListsBringsTheReadyPanel) {
  MainWindowHarness h;
  Firmware firmware(h);
  ASSERT_NO_FATAL_FAILURE(ReachChooseFile(h));
  bool seen = false;
  WhenModal([&](QDialog& dialog) {
    seen = true;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select a File Name"));
    EXPECT_EQ(dialog.size(), QSize(488, 364));
    EXPECT_EQ(dialog.pos(), QPoint(160, 97));
    EXPECT_EQ(dialog.parentWidget(), &h.window);
    auto& name = In<QLineEdit>(dialog, "FileNameBox");
    auto& files = In<QListWidget>(dialog, "FileListBox1");
    auto& directories = In<QListWidget>(dialog, "DirectoryListBox1");
    auto& ok = In<QPushButton>(dialog, "BtnOK");
    EXPECT_EQ(In<QLabel>(dialog, "CurDirLbl").text().toStdString(), h.form.Form2->CurDirLbl.Caption());
    EXPECT_EQ(h.form.Form2->Directory(), h.Path());
    EXPECT_EQ(In<QComboBox>(dialog, "FilterComboBox1").currentText(), QStringLiteral("Velmora Upload (.vxf)"));
    EXPECT_EQ(directories.palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(name.text(), QStringLiteral("*.vxf"));
    EXPECT_FALSE(ok.isVisible());
    EXPECT_TRUE(In<QPushButton>(dialog, "BtnCancel").isVisible());

    DoubleClickLine(directories, QStringLiteral("firmware"));
    EXPECT_EQ(In<QLabel>(dialog, "CurDirLbl").text().toStdString(), ".../firmware");
    EXPECT_EQ(h.form.Form2->Directory(), firmware.directory);
    EXPECT_TRUE(Lines(directories).endsWith(QStringLiteral("old")));
    EXPECT_EQ(Lines(files), QStringList{QStringLiteral("APP.vxf")});
    EXPECT_FALSE(ok.isVisible());  // the name box shows the mask until a file is selected

    ClickLine(files, QStringLiteral("APP.vxf"));
    EXPECT_EQ(name.text(), QStringLiteral("APP.vxf"));
    EXPECT_EQ(files.currentRow(), 0);
    ASSERT_TRUE(ok.isVisible());
    QTest::mouseClick(&ok, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 1);
  });
  h.Click("BtnChooseFile");
  ASSERT_TRUE(seen);

  EXPECT_EQ(h.form.UploadState, 42);
  EXPECT_EQ(h.form.SourceFileName, "APP.vxf");
  EXPECT_EQ(ReadFile(h.Path("config/VXFflash.set")), firmware.directory + "\r\n");
  ASSERT_TRUE(h.RunUntil([&] { return h.form.UploadState == 0; }));
  EXPECT_TRUE(h.Find<QLabel>("Label8")->text().startsWith(QStringLiteral("Upload will be 3 blocks,")))
      << h.Find<QLabel>("Label8")->text().toStdString();
  EXPECT_TRUE(h.Shown("RunBox"));
  EXPECT_TRUE(h.Shown("BtnStartRun"));
  EXPECT_FALSE(h.Shown("BtnChooseFile"));
}

TEST(Chooser, EscapeCancelsAndTheWindowStaysWhereItWas) {
  MainWindowHarness h;
  Firmware firmware(h);
  h.chooser.SetDirectory(firmware.directory);
  ASSERT_NO_FATAL_FAILURE(ReachChooseFile(h));
  const QString before = h.Find<QLabel>("Label12")->text();
  bool seen = false;
  WhenModal([&](QDialog& dialog) {
    seen = true;
    auto& files = In<QListWidget>(dialog, "FileListBox1");
    ClickLine(files, QStringLiteral("APP.vxf"));
    ASSERT_TRUE(In<QPushButton>(dialog, "BtnOK").isVisible());
    // Pressed where the operator's keys go: the name box passes Escape on to the dialog.
    QTest::keyClick(&In<QLineEdit>(dialog, "FileNameBox"), Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
  });
  h.Click("BtnChooseFile");
  ASSERT_TRUE(seen);
  EXPECT_EQ(h.chooser.ModalResult, 2);
  EXPECT_EQ(h.form.UploadState, 0);
  EXPECT_TRUE(h.form.SourceFileName.empty());
  EXPECT_FALSE(std::filesystem::exists(h.Path("config/VXFflash.set")));
  h.Settle();
  EXPECT_TRUE(h.Shown("BtnChooseFile"));
  EXPECT_FALSE(h.Shown("RunBox"));
  EXPECT_EQ(h.Find<QLabel>("Label12")->text(), before);
}

TEST(Chooser, DoubleClickOnAFileAcceptsIt) {
  MainWindowHarness h;
  Firmware firmware(h);
  h.chooser.SetDirectory(firmware.directory);
  ASSERT_NO_FATAL_FAILURE(ReachChooseFile(h));
  bool seen = false;
  WhenModal([&](QDialog& dialog) {
    seen = true;
    DoubleClickLine(In<QListWidget>(dialog, "FileListBox1"), QStringLiteral("APP.vxf"));
    EXPECT_FALSE(dialog.isVisible());
  });
  h.Click("BtnChooseFile");
  ASSERT_TRUE(seen);
  EXPECT_EQ(h.chooser.ModalResult, 1);
  EXPECT_EQ(h.form.UploadState, 42);
  EXPECT_EQ(h.form.SourceFileName, "APP.vxf");
}

TEST(Chooser, FileTypeIsPickedFromAFixedListAndATypedNameIsConfirmedWithEnter) {
  MainWindowHarness h;
  Firmware firmware(h);
  h.chooser.SetDirectory(firmware.directory);
  ASSERT_NO_FATAL_FAILURE(ReachChooseFile(h));
  bool seen = false;
  WhenModal([&](QDialog& dialog) {
    seen = true;
    auto& type = In<QComboBox>(dialog, "FilterComboBox1");
    auto& name = In<QLineEdit>(dialog, "FileNameBox");
    auto& files = In<QListWidget>(dialog, "FileListBox1");
    EXPECT_FALSE(type.isEditable());
    EXPECT_FALSE(In<QComboBox>(dialog, "DriveComboBox1").isEditable());
    ASSERT_EQ(type.count(), 4);
    QTest::keyClicks(&type, "zz");  // a fixed list takes no typing
    EXPECT_EQ(type.currentText(), QStringLiteral("Velmora Upload (.vxf)"));
    EXPECT_EQ(h.chooser.FilterComboBox1.Text(), "Velmora Upload (.vxf)");

    QTest::keyClick(&type, Qt::Key_Down);  // picks the next file type, as the list's keys do
    EXPECT_EQ(h.chooser.FilterComboBox1.ItemIndex(), 1);
    EXPECT_EQ(type.currentText(), QStringLiteral("Binary (.bin)"));
    EXPECT_EQ(Lines(files), QStringList{QStringLiteral("other.bin")});
    EXPECT_EQ(name.text(), QStringLiteral("*.bin"));

    name.selectAll();
    QTest::keyClicks(&name, "other.bin");
    EXPECT_EQ(h.chooser.FileNameBox.Text(), "other.bin");
    ASSERT_TRUE(In<QPushButton>(dialog, "BtnOK").isVisible());
    QTest::keyClick(&name, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
  });
  h.Click("BtnChooseFile");
  ASSERT_TRUE(seen);
  EXPECT_EQ(h.chooser.ModalResult, 1);
  EXPECT_EQ(h.form.SourceFileName, "other.bin");
  EXPECT_EQ(h.form.UploadState, 123);  // a flat image is converted to blocks first
}

}  // namespace
}  // namespace vxf::gui::testing
