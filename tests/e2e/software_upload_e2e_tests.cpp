// Software Uploads against the simulated unit, each checked in the unit's flash byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "UnitBench.h"
#include "codec/Hex.h"

namespace vxf::testing {
namespace {

using namespace std::chrono_literals;

using SoftwareUploadE2E = UnitBench;

// A 300-byte image falls well short of the 2000-block images that get the checksum query, so the
// job ends on the plain completion text, shows no checksum line and leaves the unit's query
// counter at zero.
TEST_F(SoftwareUploadE2E, ASmallBlockFileIsReportedAtOnceWithoutAQuery) {
  // A block file made by the utility itself from a small image.
  auto data = PatternBytes(300);
  dir.Write("small.h86", IntelHexOf(0x2000, data));
  PrepareSoftwareUpload("small.h86");
  // The first preparation converts the Intel hex file, and the block count it reports is checked
  // before the block file it leaves behind is used.
  ASSERT_EQ(form->BlockCount, 3);
  form->BtnBackToStartClick();
  // Going back to Start and preparing the .VXF file makes the upload read the converted block file
  // directly instead of converting hex again.
  PrepareSoftwareUpload("small.VXF");  // the block file the conversion left
  RunUpload(2000);
  EXPECT_TRUE(FlashEquals(FlashWith(0x2000, data)));
  EXPECT_EQ(form->Label15.Caption(), "Software Upload complete");
  EXPECT_EQ(form->Label12.Caption(), "");
  EXPECT_EQ(unit.Counters().queriesAnswered, 0u);
  EXPECT_EQ(form->Label10.Caption(), "Program complete. <Go back to Start> or <Close>");
}

TEST_F(SoftwareUploadE2E, ALargeIntelHexImageIsVerifiedByTheRestartedUnit) {
  // This size is chosen to give at least 2000 blocks, which is asserted before the run so that a
  // failure here points at the size and not at the upload.
  auto data = PatternBytes(2100 * 128 - 40);
  dir.Write("big.h86", IntelHexOf(0x10000, data));
  PrepareSoftwareUpload("big.h86");
  ASSERT_GE(form->BlockCount, 2000);
  // Capture is on for the whole run; the second click below ends it and writes Capture.txt, which
  // is then searched.
  form->BtnCaptureFile.Click();
  RunUpload(20000);
  EXPECT_TRUE(FlashEquals(FlashWith(0x10000, data)));
  EXPECT_EQ(form->Label15.Caption(), "Checksums match, Upload successful");
  // The unit's reported sum must equal the checksum text the form computed from the file.
  EXPECT_EQ(form->Label12.Caption(), "Unit memory checksum: " + form->ImageChecksumText.str());
  // The port is left at the query rate after the restart.
  EXPECT_EQ(form->Serial1.Baudrate(), 9600) << "the queries went at 9600 baud";
  // "Upload time was " is exactly 16 characters, so the prefix is compared whole.
  EXPECT_EQ(form->Label4.Caption().substr(0, 16), "Upload time was ");
  EXPECT_NE(form->Label4.Caption().find(" minutes"), std::string::npos);
  form->BtnCaptureFile.Click();
  std::string log = dir.Read("Capture.txt");
  // Outgoing lines carry an "[out]" tag and the carriage return is written as "[cr]"; both queries
  // must have gone out.
  EXPECT_NE(log.find("[out]<0000/SWR?[cr]"), std::string::npos);
  EXPECT_NE(log.find("[out]<0000/FCS?[cr]"), std::string::npos);
}

TEST_F(SoftwareUploadE2E, RequestsAnsweredAsTheyArriveKeepPaceWithTheLineAndSurviveNoiseBothWays) {
  // The first run on a clean line checks the pace; the second, on the same image after a power-off
  // and Repeat Upload, adds noise in both directions.
  fineSteps = true;
  auto data = PatternBytes(2000 * 128 - 40);
  dir.Write("big.h86", IntelHexOf(0x10000, data));
  PrepareSoftwareUpload("big.h86");
  RunUpload(30000);
  EXPECT_EQ(form->Label15.Caption(), "Checksums match, Upload successful");
  EXPECT_TRUE(FlashEquals(FlashWith(0x10000, data)));
  // The transfer took about the wire's time (2000 records of 39.5 ms), not one tick a record.
  EXPECT_LT(ticks, 2000) << "one tick a record would take 2000 ticks for the transfer alone";

  // 1% of the bytes hit both ways: records refused and sent again, garbled requests answered with
  // the current record, and still the image, whole.
  unit.Options().faults.fromUtility.noise = {0.01, 3};
  unit.Options().faults.fromUnit.noise = {0.01, 4};
  // The unit is switched off before Repeat Upload, as the operator does.
  link->PowerOff();
  form->BtnRepeatUpload.Click();
  // The repeat settles back to state 0 within 20 ticks, and RunUpload starts from there.
  ASSERT_TRUE(TickUntil([&] { return form->UploadState == 0; }, 20));
  RunUpload(60000);
  EXPECT_EQ(form->Label15.Caption(), "Checksums match, Upload successful") << form->Label2.Caption();
  EXPECT_TRUE(FlashEquals(FlashWith(0x10000, data)));
  // A refused record proves that the noise actually hit records, not just idle bytes.
  EXPECT_GT(unit.Counters().recordsRefused, 0u);
}

TEST_F(SoftwareUploadE2E, RepeatUploadAfterAHaltWritesTheImage) {
  // The unit fails after two blocks, so the first run halts partway.
  unit.Options().faults.failAfterBlocks = 2;
  auto data = PatternBytes(10 * 128);
  dir.Write("fw.h86", IntelHexOf(0, data));
  PrepareSoftwareUpload("fw.h86");
  form->BtnCaptureFile.Click();
  RunUpload(3000);
  EXPECT_EQ(form->Label15.Caption(), "Software upload halted");
  EXPECT_EQ(form->Label2.Caption(), "Upload failed");
  // The halt also turns capture off.
  EXPECT_FALSE(form->CaptureOn);
  ASSERT_TRUE(form->BtnRepeatUpload.Visible());

  // The fault is cleared so that the repeat can finish.
  unit.Options().faults.failAfterBlocks.reset();
  link->PowerOff();
  form->BtnRepeatUpload.Click();
  // Right after the click the state is 42, and one Tick moves it on before RunUpload drives the
  // job.
  ASSERT_EQ(form->UploadState, 42);
  Tick();
  RunUpload(3000);
  EXPECT_TRUE(FlashEquals(FlashWith(0, data)));
  EXPECT_EQ(form->Label15.Caption(), "Software Upload complete");
}

class NoisyLineE2E : public UnitBench {
 protected:
  // The noise options go to the bench's constructor, so the unit is noisy from its creation
  // instead of being set within the test.
  NoisyLineE2E() : UnitBench(Noisy()) {}
  static sim::UnitOptions Noisy() {
    sim::UnitOptions options;
    // Following the 1% rate used elsewhere in these tests, a hundredth of the bytes from the
    // utility are corrupted.
    options.faults.fromUtility.noise = sim::LineNoise{0.01, 42};
    return options;
  }
};

TEST_F(NoisyLineE2E, CorruptedBytesAreResentAndTheFlashStillMatches) {
  auto data = PatternBytes(400 * 128);
  dir.Write("noisy.h86", IntelHexOf(0, data));
  PrepareSoftwareUpload("noisy.h86");
  RunUpload(20000);
  EXPECT_TRUE(FlashEquals(FlashWith(0, data)));
  EXPECT_GT(unit.Counters().recordsRefused, 0u) << "some records had to be sent again";
  EXPECT_EQ(form->Label15.Caption(), "Software Upload complete");
}

// With no power-up the unit never answers, so the utility goes on handshaking until it gives up.
TEST_F(SoftwareUploadE2E, ASilentUnitGets251HandshakesThenATimeOut) {
  unit.Options().faults.neverPowersUp = true;
  dir.Write("fw.h86", IntelHexOf(0, PatternBytes(128)));
  PrepareSoftwareUpload("fw.h86");
  RunUpload(400);
  // Each handshake is one byte, so the unit's byte count equals the 251 handshakes.
  EXPECT_EQ(unit.BytesFromUtility(), 251u);
  EXPECT_EQ(form->Label2.Caption(), "Timed out waiting for response");
  EXPECT_TRUE(form->BtnRepeatUpload.Visible());
}

TEST_F(SoftwareUploadE2E, AnEraseErrorIsShownAndTheUploadGoesOn) {
  // An erase error is injected into the unit; the history must show it, and the image must still
  // land whole.
  unit.Options().faults.eraseErrors.push_back(sim::EraseError{5, 0x00A0});
  auto data = PatternBytes(4 * 128);
  dir.Write("fw.h86", IntelHexOf(0, data));
  PrepareSoftwareUpload("fw.h86");
  RunUpload(3000);
  const auto& history = form->FUpHist.Lines();
  // Matches a substring of any history line, since each label there is followed by values.
  auto shown = [&](std::string_view text) {
    return std::any_of(history.begin(), history.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(shown("ERASE ERROR: "));
  EXPECT_TRUE(shown("BLOCK BASE INDEX: "));
  EXPECT_TRUE(FlashEquals(FlashWith(0, data)));
  EXPECT_EQ(form->Label15.Caption(), "Software Upload complete");
}

TEST_F(SoftwareUploadE2E, AUnitWhoseMemoryDiffersIsReportedAsFailed) {
  // Offset 0x100 lies inside the written range, which starts at address 0.
  unit.Options().faults.stuckFlashByte = 0x100;
  auto data = PatternBytes(2000 * 128);
  dir.Write("fw.h86", IntelHexOf(0, data));
  PrepareSoftwareUpload("fw.h86");
  RunUpload(20000);
  EXPECT_EQ(form->Label15.Caption(), "Checksums different, Upload failed");
  // A failed comparison is shown in red.
  EXPECT_EQ(form->Label15.Font().Color, clRed);
  EXPECT_NE(form->Label12.Caption(), "Unit memory checksum: " + form->ImageChecksumText.str());
}

// The restarted unit's checksum answer differs from the file's: the query is asked again, and the
// verdict rests on the answers that follow. One wrong answer followed by the right one is a
// success; the same wrong sum twice is a memory that differs.
TEST_F(SoftwareUploadE2E, AChecksumAnswerThatDiffersIsAskedAgainAndTheNextAnswerDecides) {
  auto data = PatternBytes(2000 * 128);
  dir.Write("fw.h86", IntelHexOf(0, data));
  struct Case {
    std::uint32_t wrongAnswers;
    const char* result;
    JobState state;
  } cases[] = {
      {1, "Checksums match, Upload successful", JobState::Succeeded},
      {2, "Checksums different, Upload failed", JobState::Failed},
  };
  PrepareSoftwareUpload("fw.h86");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wrongAnswers);
    const std::uint32_t answersBefore = unit.Counters().checksumAnswers;
    // The fault counts answers over the unit's whole life, so the limit is set from the answers
    // given so far. In the first case, 0 before gives 1: answer 1 is wrong and answer 2 right. In
    // the second case, 2 before gives 4: answers 3 and 4 are both wrong.
    unit.Options().faults.wrongChecksumAnswers = answersBefore + c.wrongAnswers;
    // Every case after the first needs a power-off and Repeat Upload to run the same image again.
    if (answersBefore > 0) {  // the same image again, the unit switched off and on
      link->PowerOff();
      ASSERT_TRUE(form->BtnRepeatUpload.Visible());
      form->BtnRepeatUpload.Click();
      Tick();
    }
    RunUpload(20000);
    EXPECT_TRUE(FlashEquals(FlashWith(0, data)));
    // Each run must ask exactly twice: the first query and one repeat after the answer that
    // differed.
    EXPECT_EQ(unit.Counters().checksumAnswers - answersBefore, 2u) << "asked once and once again";
    EXPECT_EQ(form->Label15.Caption(), c.result);
    EXPECT_EQ(form->Outcome.state, c.state);
    EXPECT_EQ(form->Outcome.reason, c.result);
    // The sum reported is the last answer's.
    std::string last = form->ImageChecksumText.str();
    // On failure the test expects the unit's wrong answer to be the file's sum plus one, kept to
    // 16 bits and written as 4 upper-case hex digits; for example FFFF becomes 0000.
    if (c.state == JobState::Failed) last = UpperHex((HexFieldValue(last) + 1) & 0xFFFF, 4);
    EXPECT_EQ(form->Label12.Caption(), "Unit memory checksum: " + last);
    ASSERT_TRUE(form->Outcome.unitChecksum.has_value());
    EXPECT_EQ(*form->Outcome.unitChecksum, last);
    EXPECT_TRUE(form->BtnBackToStart.Visible());
  }
}

}  // namespace
}  // namespace vxf::testing
