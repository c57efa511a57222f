// commsUP.txt: which port the utility selects at start-up, and when it writes the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "support/FormFixture.h"
#include "support/PlatformTexts.h"

namespace vxf::testing {
namespace {

using PortMemoryTest = FormFixture;

// For each case a fresh form reads commsUP.txt at start-up. No file gives port 1 at 38400, and the
// baud written in the file, as 57600, is never taken. With several lines the last one wins, and
// CR-only or LF-only endings count as line ends. A 0x1A byte ends the reading, so the 7 after it
// is ignored. A port of 257, one with a leading zero or one that is not a number leaves the port
// text empty. An empty file leaves both boxes empty.
TEST_F(PortMemoryTest, StartUpSelectsTheRememberedPort) {
  struct Case {
    std::optional<std::string> file;
    std::string port, baud;
  };
  const Case cases[] = {
      {std::nullopt, "1", "38400"},
      {"3,57600\r\n", "3", "38400"},
      {"2,38400\r\n5,38400\r\n", "5", "38400"},
      {"12,38400\r\n", "12", "38400"},
      {"256,38400\r\n", "256", "38400"},
      {"257,38400\r\n", "", "38400"},
      {"012,38400\r\n", "", "38400"},
      {"3x\r\n", "3", "38400"},
      {"x,38400\r\n", "", "38400"},
      {"\r\n", "", "38400"},
      {"", "", ""},
      {"4,38400\r6,38400\r", "6", "38400"},
      {"7,38400\n", "7", "38400"},
      {"6,38400\r\n\x1A"
       "7,38400\r\n",
       "6", "38400"},
      {"8", "8", "38400"},
  };
  // Each case removes the file first so that one case's content cannot carry into the next;
  // StartPort must match the port the box shows.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.value_or("(no file)"));
    std::filesystem::remove(AppFile("commsUP.txt"));
    if (c.file) dir.Write("commsUP.txt", *c.file);
    CreateForm();
    EXPECT_EQ(form->CommPortBox.Text(), c.port);
    EXPECT_EQ(form->BaudRateBox.Text(), c.baud);
    EXPECT_EQ(form->StartPort, c.port);
  }
}

// With ports 12 and 40 present, 12 is the tenth item, index 9, right after 1 to 9. With none
// present, 12 is still shown as typed, but it is no list item, so ItemIndex is -1.
TEST_F(PortMemoryTest, APortAboveNineIsPickedFromTheListWhenPresentAndShownAsTypedOtherwise) {
  dir.Write("commsUP.txt", "12,38400\r\n");
  driver.portsAboveNine = {12, 40};
  CreateForm();
  EXPECT_EQ(form->CommPortBox.Text(), "12");
  EXPECT_EQ(form->CommPortBox.ItemIndex(), 9) << "the item after 1 to 9";
  driver.portsAboveNine = {};
  CreateForm();
  EXPECT_EQ(form->CommPortBox.Text(), "12");
  EXPECT_EQ(form->CommPortBox.ItemIndex(), -1);
  EXPECT_EQ(form->StartPort, "12");
}

// The operator types 12: COM12 opens, is written down, and is there again at the next start.
TEST_F(PortMemoryTest, TypingTwelveOpensComTwelveAndRemembersIt) {
  form->CommPortBox.SetText("12");
  form->Btn2Upload.Click();
  Tick(3);
  EXPECT_EQ(driver.openName, "COM12");
  EXPECT_EQ(form->Label12.Caption(), "Port is open on Com 12 at 38400 baud");
  EXPECT_EQ(dir.Read("commsUP.txt"), "12,38400\r\n");
  // The port is closed before CreateForm builds the next form, which reads the file back and opens
  // COM12 again.
  form->Serial1.SetOpen(false);
  CreateForm();
  EXPECT_EQ(form->CommPortBox.Text(), "12");
  form->Btn2Upload.Click();
  Tick(3);
  EXPECT_EQ(driver.openName, "COM12");
}

// Opens the port chosen in the boxes and runs the job to its report.
void OpenPort(TForm1& form, const std::string& port, const std::string& baud) {
  // Calls Timer1Timer directly three times, since it has only the form and not the fixture's Tick.
  form.CommPortBox.SelectItem(port);
  form.BaudRateBox.SelectItem(baud);
  form.Btn2Upload.Click();
  for (int i = 0; i < 3; ++i) form.Timer1Timer();
}

// Only the port is compared with the start-up port: opening 2 again at a new baud of 57600 writes
// nothing. The file is overwritten with "unchanged" so that any write would show.
TEST_F(PortMemoryTest, OnlyAPortOtherThanTheStartUpOneIsWritten) {
  dir.Write("commsUP.txt", "2,38400\r\n");
  CreateForm();
  OpenPort(*form, "3", "38400");
  EXPECT_EQ(dir.Read("commsUP.txt"), "3,38400\r\n");
  dir.Write("commsUP.txt", "unchanged");
  OpenPort(*form, "2", "57600");
  EXPECT_EQ(dir.Read("commsUP.txt"), "unchanged") << "the start-up port is not written back";
  OpenPort(*form, "4", "57600");
  EXPECT_EQ(dir.Read("commsUP.txt"), "4,57600\r\n");
}

// A directory at the file's name makes the write fail. One message is shown, the port still opens,
// and three more ticks add no second message.
TEST_F(PortMemoryTest, AFileThatCannotBeWrittenIsSaidOnceAndTheJobGoesOn) {
  std::filesystem::create_directory(AppFile("commsUP.txt"));
  OpenPort(*form, "2", "38400");
  EXPECT_EQ(host.messages, std::vector<std::string>{kDirectoryInTheWayMessage});
  EXPECT_EQ(form->Label12.Caption(), "Port is open on Com 2 at 38400 baud");
  EXPECT_TRUE(form->BtnChooseFile.Visible());
  EXPECT_EQ(form->UploadState, 0);
  Tick(3);
  EXPECT_EQ(host.messages.size(), 1u);
}

}  // namespace
}  // namespace vxf::testing
