// Command lines and raw bytes out, received text in, reply lines cut out with tick time-outs.
#include <gtest/gtest.h>

#include "forms/Errors.h"
#include "serial/Exchange.h"
#include "support/FormFixture.h"

namespace vxf::testing {
namespace {

// The cut line runs from the start of the received text through the first end character after the
// first occurrence of the key, so bytes before the key stay in the line. A missing key, an empty
// key or no end character within reach gives nothing.
TEST(ExtractLineTest, CutsTheFirstLineHoldingTheKey) {
  struct Case {
    std::string received, key;
    char end;
    std::optional<std::string> line;
    std::string rest;
  };
  // With the key at 0, the '\r' of far sits 124 characters on and is still found. tooFar puts it
  // 125 on and expects no line.
  const std::string far = "K" + std::string(123, '.') + "\r";     // end 124 after the key start
  const std::string tooFar = "K" + std::string(124, '.') + "\r";  // end 125 after: out of the window
  const Case cases[] = {
      {"xyERASING 1\rREADY\r", "ERASING", '\r', "xyERASING 1\r", "READY\r"},
      {"ERASE", "ERASE", '\r', std::nullopt, ""},
      {"SEND BLOCK\rSEND BLOCK\r", "BLOCK", '\r', "SEND BLOCK\r", "SEND BLOCK\r"},
      {"a\rSWR=1.2\n", "SWR=", '\n', "a\rSWR=1.2\n", ""},
      {"SWR=1.2\r", "SWR=", '\n', std::nullopt, ""},
      {"anything\r", "", '\r', std::nullopt, ""},
      {far, "K", '\r', far, ""},
      {tooFar, "K", '\r', std::nullopt, ""},
      {"OK\r" + std::string(130, 'r'), "OK", '\r', "OK\r", std::string(125, 'r')},
  };
  for (const Case& c : cases) {
    // Only the first 30 characters are traced because the far cases run past 120.
    SCOPED_TRACE(c.received.substr(0, 30));
    auto cut = ExtractLine(c.received, c.key, c.end);
    ASSERT_EQ(cut.has_value(), c.line.has_value());
    if (!cut) continue;
    EXPECT_EQ(cut->line, *c.line);
    EXPECT_EQ(cut->rest, c.rest);
  }
}

using ExchangeTest = FormFixture;

// Each GetLineCR call counts one poll. The second argument is the state taken on a time-out and
// the third the state taken on a found line.
TEST_F(ExchangeTest, TheLimitIsTestedBeforeTheLine) {
  form->PollLimit = 8;
  form->PollCount = 0;
  form->UploadState = 55;
  for (int poll = 1; poll < 8; ++poll) {
    EXPECT_EQ(form->GetLineCR("ERASING", 99, 56), "");
    EXPECT_EQ(form->UploadState, 55);
  }
  form->RxText = "ERASING\r";
  // The eighth call brings PollCount to the limit of 8, so state 99 is taken and nothing is
  // returned, even though a whole line is waiting.
  EXPECT_EQ(form->GetLineCR("ERASING", 99, 56), "");
  EXPECT_EQ(form->UploadState, 99);
  EXPECT_EQ(form->PollCount, 8);
}

TEST_F(ExchangeTest, ACompleteLineMovesTheSequencerOn) {
  form->PollLimit = 1000;
  form->PollCount = 0;
  form->UploadState = 55;
  form->RxText =
      "\x01\x02"
      "ERASING 1\rREADY\r";
  // The two leading control bytes come back inside the line, and the text after the '\r' stays in
  // RxText for the next call.
  EXPECT_EQ(form->GetLineCR("ERASING", 99, 56),
            "\x01\x02"
            "ERASING 1\r");
  EXPECT_EQ(form->RxText, "READY\r");
  EXPECT_EQ(form->UploadState, 56);
  EXPECT_EQ(form->PollCount, 1);
}

TEST_F(ExchangeTest, CommandsGoOutOneByteAPerDriverWriteAfterClearingReceivedText) {
  form->Btn2Upload.Click();
  Tick(3);
  form->RxText = "old reply";
  form->SendCommand("0000", "FCS?", true);
  // "0000" and "FCS?" go out as '<', "0000", '/', "FCS?" and '\r', which is 11 bytes, each in its
  // own driver write.
  EXPECT_EQ(driver.TakeWritten(), "<0000/FCS?\r");
  EXPECT_EQ(driver.writeSizes, std::vector<std::size_t>(11, 1));
  EXPECT_TRUE(form->RxText.empty());

  form->UploadState = 54;
  form->PollCount = 5;
  // With an empty first argument and false, only the command and '\r' are written. IssueCommand
  // also moves UploadState from 54 to 55 and restarts PollCount at 0.
  form->IssueCommand("", "GO", false);
  EXPECT_EQ(driver.TakeWritten(), "GO\r");
  EXPECT_EQ(form->UploadState, 55);
  EXPECT_EQ(form->PollCount, 0);
}

TEST_F(ExchangeTest, HexTextsAreWrittenAsTheBytesTheyName) {
  form->Btn2Upload.Click();
  Tick(3);
  form->RxText = "kept";
  form->SendHex("");
  EXPECT_EQ(form->RxText, "kept") << "an empty text does nothing at all";
  // Only whole digit pairs are written, so the trailing '1' of "0A1" sends nothing.
  form->SendHex("0A1");
  EXPECT_EQ(driver.TakeWritten(), "\x0A");
  form->SendHex("e6fF00");
  // Digits of either case are read, and the pair 00 goes out as a real zero byte, hence the
  // length-3 string.
  EXPECT_EQ(driver.TakeWritten(), std::string("\xE6\xFF\x00", 3));
  // The pair "G1" raises ConvertError after 41 has already gone out as 'A'.
  EXPECT_THROW(form->SendHex("41G1"), ConvertError);
  EXPECT_EQ(driver.TakeWritten(), "A") << "bytes before the bad pair are written";
}

TEST_F(ExchangeTest, ReceivedTextIsCutAt255AndTheRestOfAFullBufferIsLost) {
  form->Btn2Upload.Click();
  Tick(3);
  // Of 300 characters, one notification moves 255 into RxText and leaves 45 waiting in the port.
  driver.Receive(std::string(255, 'a') + std::string(45, 'b'));
  host.ProcessMessages();
  EXPECT_EQ(form->RxText, std::string(255, 'a'));
  EXPECT_EQ(form->Serial1.RxWaiting(), 45);
  host.ProcessMessages();
  driver.Receive("");  // the next notification reads the second chunk, which does not fit
  // This notification reads the 45 waiting characters, but RxText already holds 255, so they are
  // dropped and nothing stays waiting.
  host.ProcessMessages();
  EXPECT_EQ(form->RxText, std::string(255, 'a'));
  EXPECT_EQ(form->Serial1.RxWaiting(), 0);
}

TEST(CharCodeTest, IsTheByteValueOfOneCharacter) {
  EXPECT_EQ(CharCode("U"), 0x55);
  EXPECT_EQ(CharCode("\xFF"), 0xFF);
  EXPECT_EQ(CharCode(""), 0);
}

}  // namespace
}  // namespace vxf::testing
