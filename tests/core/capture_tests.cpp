// The capture log: tidying, suppression of repeated lines, switching, block dumps, failures.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "serial/Capture.h"
#include "support/FormFixture.h"

namespace vxf::testing {
namespace {

// Each case feeds one raw capture line and expects its tidied form. CR becomes "[cr]" and LF
// becomes "[lf]". A line holding a FAC= reply is replaced by a short description: FAC=E gives
// "enabled", FAC=D gives "disabled", and any other FAC= gives "accepted".
TEST(TidyCaptureTextTest, MakesLineEndsVisibleAndNamesFactoryReplies) {
  struct Case {
    std::string text, tidy;
  };
  const Case cases[] = {
      {"[out]GO\r", "[out]GO[cr]"},
      {"[in]OK\r\n", "[in]OK[cr][lf]"},
      {"\n\n\n\n\n", "[lf][lf][lf][lf]\n"},
      {"\r\r\r\r\r\r\r", "[cr][cr][cr][cr][cr][cr]\r"},
      {"[in]<0000/FAC=E \r", " Factory mode enabled"},
      {"[in]FAC=D OK", " Factory mode disabled"},
      {"[in]FAC=X", " Factory mode message accepted"},
      {std::string(250, 'x') + "\r\r", std::string(250, 'x') + "[cr][cr]"},
  };
  // The expected text is cut to 255 characters, the most a capture line holds. In the last case,
  // 250 x's plus "[cr][cr]" is 258 characters, so only "[cr][c" survives after the x's.
  for (const Case& c : cases) EXPECT_EQ(TidyCaptureText(c.text), c.tidy.substr(0, 255)) << c.text;
}

// The cut counts bytes, not C-string length: the embedded zero byte in "x\0y" survives.
TEST(CutCaptureTextTest, KeepsAtMostWhatALineHolds) {
  EXPECT_EQ(CutCaptureText(""), "");
  EXPECT_EQ(CutCaptureText(std::string(255, 'a')), std::string(255, 'a'));
  EXPECT_EQ(CutCaptureText(std::string(255, 'a') + "bc"), std::string(255, 'a'));
  EXPECT_EQ(CutCaptureText(std::string("x\0y", 3)), std::string("x\0y", 3));
}

// Line ends past the cut are never counted among the ones made visible, and a reply word cut
// off is no longer recognised.
TEST(TidyCaptureTextTest, CutsBeforeEveryReplacement) {
  // 253 x's plus one "[lf]" is 257 characters, so the cut leaves "[l" and the second LF never
  // appears.
  const std::string full(253, 'x');
  EXPECT_EQ(TidyCaptureText(full + "\n\n"), full + "[l");
  // 251 x's plus "FAC=" already fills 255 characters, so the cut drops the E. The reply is then
  // only recognised as a generic FAC= message, described as "accepted".
  EXPECT_EQ(TidyCaptureText(std::string(251, 'x') + "FAC=E "), " Factory mode message accepted");
  // With 255 x's the whole reply lies past the cut, so nothing is recognised and the x's stand
  // unchanged.
  EXPECT_EQ(TidyCaptureText(std::string(255, 'x') + "FAC=E "), std::string(255, 'x'));
}

// SetUp clicks the capture button once, so every test here starts with capture switched on.
class CaptureTest : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    form->BtnCaptureFile.Click();
  }
};

// The second "55" is dropped because it repeats the line just written, while the third is kept
// because "SEND BLOCK" came between. "off" is never written while capture is disabled. After
// switching back on, a new "[start]" line begins, yet the next "55" is still dropped, because the
// last line written was "55".
TEST_F(CaptureTest, RepeatedLinesAreSuppressedEvenAcrossSwitchingOffAndOn) {
  form->CaptureWrite("55", "[pn]");
  form->CaptureWrite("55", "[pn]");
  form->CaptureWrite("SEND BLOCK\r", "[in]");
  form->CaptureWrite("55", "[pn]");
  form->BtnCaptureFile.Click();
  EXPECT_EQ(form->Label11.Caption(), "Disabled");
  form->CaptureWrite("off", "[pn]");
  form->BtnCaptureFile.Click();
  form->CaptureWrite("55", "[pn]");
  form->CaptureWrite("GO\r", "[out]");
  // Switching capture off before reading means Capture.txt holds everything written so far.
  form->BtnCaptureFile.Click();
  EXPECT_EQ(dir.Read("Capture.txt"),
            "[start]\r\n09:05:33[pn]55\r\n09:05:33[in]SEND BLOCK[cr]\r\n09:05:33[pn]55\r\n"
            "[start]\r\n09:05:33[out]GO[cr]\r\n");
}

// The command goes out as an [out] line. The received text becomes an [in] line only after
// host.ProcessMessages delivers it. CloseCapture runs before the file is read.
TEST_F(CaptureTest, CommandsAndReceivesAreCaptured) {
  form->Btn2Upload.Click();
  Tick(3);
  form->SendCommand("", "GO", false);
  driver.Receive("ERASING\r\n");
  host.ProcessMessages();
  form->CloseCapture();
  std::string log = dir.Read("Capture.txt");
  EXPECT_NE(log.find("09:05:33[out]GO[cr]\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("09:05:33[in]ERASING[cr][lf]\r\n"), std::string::npos) << log;
}

// The 135-byte block holds six address characters, 128 data bytes and one checksum byte. The dump
// shows the address and the checksum in hex, then the data as two lines of 64 hex pairs each.
TEST_F(CaptureTest, ABlockDumpShowsAddressChecksumAndBothHalves) {
  std::array<std::uint8_t, 135> block{};
  std::memcpy(block.data(), "000080", 6);
  for (int i = 0; i < 128; ++i) block[6 + i] = static_cast<std::uint8_t>(i);
  block[134] = 0x3F;
  form->CaptureBlockDump(block);
  form->CloseCapture();
  std::string log = dir.Read("Capture.txt");
  EXPECT_NE(log.find("[info  ]  addr 000080  cksm 3F\r\n"), std::string::npos) << log;
  std::string first, second;
  for (int i = 0; i < 64; ++i) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02X", i);
    first += pair;
    std::snprintf(pair, sizeof pair, "%02X", i + 64);
    second += pair;
  }
  EXPECT_NE(log.find("[B0-128]" + first + "\r\n"), std::string::npos);
  EXPECT_NE(log.find("[B128+ ]" + second + "\r\n"), std::string::npos);
}

// A directory named Capture.txt makes opening the log fail. Three timer ticks still produce only
// one message, and capture ends switched off with its button and label reset.
TEST(CaptureFailureTest, ALogThatCannotBeOpenedIsSaidOnceAndLeftOff) {
  FakeHost host;
  FakeCommDriver driver{host};
  TempDir dir;
  std::filesystem::create_directory(dir.path() + "/Capture.txt");
  TForm1 form(host, driver, dir.path() + "/");
  form.Activate();
  form.BtnCaptureFile.Click();
  for (int i = 0; i < 3; ++i) form.Timer1Timer();
  EXPECT_FALSE(form.CaptureOn);
  EXPECT_EQ(form.BtnCaptureFile.Caption(), "&Enable Capture File");
  EXPECT_EQ(form.Label11.Caption(), "Disabled");
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("Capture.txt could not be written"), std::string::npos);
}

}  // namespace
}  // namespace vxf::testing
