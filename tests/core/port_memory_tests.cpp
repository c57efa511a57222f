// commsUP.txt: which port the utility selects at start-up, and when it writes the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "support/FormFixture.h"
#include "support/PlatformTexts.h"

namespace vxf::testing {
namespace {

using PortMemoryTest = FormFixture;

TEST_F(PortMemoryTest, StartUpSelectsTheRememberedPort) {
  struct Case {
    std::optional<std::string> file;
    std::string port, baud;
  };
  const Case cases[] = {
      {std::nullopt, "1", "38400"},
      {"3,57600\r\n", "3", "38400"},
      {"2,38400\r\n5,38400\r\n", "5", "38400"},
      {"12,38400\r\n", "1", "38400"},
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

// Opens the port chosen in the boxes and runs the job to its report.
void OpenPort(TForm1& form, const std::string& port, const std::string& baud) {
  form.CommPortBox.SelectItem(port);
  form.BaudRateBox.SelectItem(baud);
  form.Btn2Upload.Click();
  for (int i = 0; i < 3; ++i) form.Timer1Timer();
}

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
