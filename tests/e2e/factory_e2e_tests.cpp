// Factory Bootstrap Uploads against the simulated unit with its bootstrap jumpers fitted.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "UnitBench.h"
#include "factory/DeviceImages.h"

namespace vxf::testing {
namespace {

using namespace std::chrono_literals;

// The unit's flash after the flash-code image has been written: read from the image's lines here,
// independently of the utility's converter.
std::vector<std::uint8_t> FlashCodeFlash() {
  std::vector<std::uint8_t> flash(4u << 20, 0xFF);
  for (std::string_view line : FlashCodeImageLines()) {
    if (line.substr(7, 2) != "00") continue;
    auto byte = [&](std::size_t at) {
      return static_cast<std::uint8_t>(std::stoi(std::string(line.substr(at, 2)), nullptr, 16));
    };
    std::size_t count = byte(1), address = byte(3) * 256u + byte(5);
    for (std::size_t i = 0; i < count; ++i) flash[address + i] = byte(9 + 2 * i);
  }
  return flash;
}

class FactoryE2E : public UnitBench {
 protected:
  void SetUp() override {
    unit.Options().bootstrapJumpers = true;
    UnitBench::SetUp();
  }
  // Factory Bootstrap Upload: the port opens at 19200, the operator fits the jumpers, switches the
  // unit on and clicks Proceed; then ticks until the job is idle.
  void RunFactoryJob(int tickLimit = 3000) {
    form->BtnBoot.Click();
    ASSERT_TRUE(TickUntil([&] { return form->BtnGoOn.Visible() && form->UploadState == 0; }, 30));
    link->PowerOn();
    Tick();
    form->BtnGoOn.Click();
    TickUntil([&] { return form->UploadState == 0; }, tickLimit);
  }
  std::vector<std::string> CaptureLines() {
    std::vector<std::string> lines;
    std::string log = dir.Read("Capture.txt"), line;
    for (char c : log) {
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else if (c != '\r') {
        line += c;
      }
    }
    return lines;
  }
  // Capture lines that are exactly "[out]" + hex, whatever their time.
  std::size_t Sent(const std::string& hex) {
    auto lines = CaptureLines();
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.size() >= hex.size() + 5 && l.compare(l.size() - hex.size() - 5, std::string::npos, "[out]" + hex) == 0;
    }));
  }
  void RunWithWrongAnswers(std::uint32_t wrongAnswers);
  bool HistoryHas(std::string_view text) {
    const auto& lines = form->FUpHist.Lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }
};

TEST_F(FactoryE2E, AFactoryUploadWritesTheFlashCodeAndItsBootLoaderTakesASoftwareUpload) {
  form->BtnCaptureFile.Click();
  RunFactoryJob();
  EXPECT_EQ(form->FUpHist.Lines().back().rfind("Factory Upload completed in ", 0), 0u) << form->FUpHist.Lines().back();
  EXPECT_TRUE(HistoryHas("Sending line 161..."));
  EXPECT_TRUE(HistoryHas("Changing baudrate to 38400..."));
  EXPECT_EQ(link->LineRate(), 38400u);
  EXPECT_EQ(Sent("0408"), 1u) << "the upper address record as its two-byte frame";
  EXPECT_EQ(Sent("00100000FA08E80053454E4420424C4F434B0D00"), 1u) << "the first data line at 0x80000";
  EXPECT_EQ(Sent("01"), 1u) << "the end record as one byte";
  EXPECT_TRUE(FlashEquals(FlashCodeFlash()));
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/Reserved.BIN"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/Reserved.VXF"));
  EXPECT_TRUE(form->BtnBackToStart.Visible());
  EXPECT_EQ(form->Label1.Caption(), "Turn off power to the Unit and remove the Bootstrap jumpers JP1 and JP2");

  // The operator removes the jumpers and uploads the main software through the new boot loader.
  form->BtnCaptureFile.Click();
  unit.Options().bootstrapJumpers = false;
  link->PowerOff();
  form->BtnBackToStartClick();
  auto data = PatternBytes(20 * 128);
  dir.Write("main.h86", IntelHexOf(0x20000, data));
  PrepareSoftwareUpload("main.h86");
  RunUpload(3000);
  EXPECT_EQ(form->Label15.Caption(), "Software Upload complete");
  auto expected = FlashCodeFlash();
  std::fill(expected.begin(), expected.end(), 0xFF);  // the upload erases the whole flash first
  std::copy(data.begin(), data.end(), expected.begin() + 0x20000);
  EXPECT_TRUE(FlashEquals(expected));
}

TEST_F(FactoryE2E, AChipThatDoesNotAnswerTheZeroByteIsGivenUpOnThe47thTick) {
  unit.Options().faults.bootstrap.noIdentification = true;
  form->BtnBoot.Click();
  ASSERT_TRUE(TickUntil([&] { return form->BtnGoOn.Visible() && form->UploadState == 0; }, 30));
  link->PowerOn();
  form->BtnGoOn.Click();
  for (int tick = 1; tick <= 46; ++tick) {
    Tick();
    ASSERT_NE(form->UploadState, 0) << "tick " << tick;
  }
  Tick();
  EXPECT_EQ(form->UploadState, 0);
  EXPECT_EQ(unit.BytesFromUtility(), 10u) << "ten zero bytes";
  EXPECT_EQ(form->FUpHist.Lines().back(), "Timed out waiting for response to initial character");
  EXPECT_FALSE(form->Label16.Visible());
}

TEST_F(FactoryE2E, AWrongIdentificationByteStopsTheJob) {
  unit.Options().identificationByte = 0x42;
  RunFactoryJob(200);
  EXPECT_EQ(form->FUpHist.Lines().back(), "Got C161 response: B");
  EXPECT_TRUE(form->BtnBackToStart.Visible()) << "the way back to start the job again";
}

// A line answered wrongly `wrongAnswers` times: sent once and again after each wrong answer, and
// never a sixth time.
void FactoryE2E::RunWithWrongAnswers(std::uint32_t wrongAnswers) {
  unit.Options().faults.bootstrap.badAcknowledgements = {sim::BadAcknowledgement{4, wrongAnswers}};
  form->BtnCaptureFile.Click();
  RunFactoryJob();
  form->CloseCapture();
  // The fourth frame is the first data line at 0x80000.
  EXPECT_EQ(Sent("00100000FA08E80053454E4420424C4F434B0D00"), 5u);
}

TEST_F(FactoryE2E, ALineAnsweredWronglyFourTimesGoesThroughOnTheFifth) {
  RunWithWrongAnswers(4);
  EXPECT_EQ(form->FUpHist.Lines().back().rfind("Factory Upload completed in ", 0), 0u) << form->FUpHist.Lines().back();
}

TEST_F(FactoryE2E, ALineAnsweredWronglyFiveTimesStopsTheJob) {
  RunWithWrongAnswers(5);
  EXPECT_EQ(form->FUpHist.Lines().back(), "Problem - got bad checksum 5 times, bad cable?");
  EXPECT_EQ(form->UploadState, 0);
  EXPECT_TRUE(form->BtnBackToStart.Visible());
}

TEST_F(FactoryE2E, AHaltedFlashCodeTransferOffersOnlyTheWayBackAndTheJobThenRunsAgain) {
  unit.Options().faults.failAfterBlocks = 3;  // the programmer answers "UPLOAD FAILED"
  RunFactoryJob(3000);
  EXPECT_EQ(form->Label15.Caption(), "Software upload halted");
  EXPECT_TRUE(form->BtnBackToStart.Visible());
  EXPECT_FALSE(form->BtnRepeatUpload.Visible()) << "repeating would show the run panel inside the hidden one";
  // Back to the opening panel and the whole job again, with the unit's fault gone.
  unit.Options().faults.failAfterBlocks.reset();
  link->PowerOff();  // as the operator switches the unit off before starting again
  form->BtnBackToStart.Click();
  EXPECT_TRUE(form->OpeningBox.Visible());
  RunFactoryJob(3000);
  EXPECT_EQ(form->FUpHist.Lines().back().rfind("Factory Upload completed in ", 0), 0u) << form->FUpHist.Lines().back();
}

// The flash code's files are the job's own: never at the shared names another job in the same
// AppDir would use, and kept, privately, while the window still holds the stopped job.
TEST_F(FactoryE2E, ATimeOutInTheFlashCodeTransferKeepsItsOwnFilesAndOffersGoBackToStart) {
  unit.Options().faults.bootstrap.programmerRate = 19200;  // the programmer comes up at the wrong rate
  RunFactoryJob(3000);
  EXPECT_EQ(form->FUpHist.Lines().back(), "Timed out waiting for response");
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/Reserved.BIN"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/Reserved.VXF"));
  int ownBlockFiles = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    if (entry.path().filename().string().starts_with(".Reserved.VXF.")) ++ownBlockFiles;
  EXPECT_EQ(ownBlockFiles, 1);
  EXPECT_TRUE(form->BtnBackToStart.Visible());
  EXPECT_FALSE(form->BtnRepeatUpload.Visible());
}

// The adapter pulled out at each stage of a factory job: waiting for Proceed, in the bootstrap
// and in the flash code's transfer. The job says why, closes the port and offers only Go Back to
// Start (the programmer in the unit cannot be picked up again); nothing goes on waiting.
TEST_F(FactoryE2E, APulledAdapterStopsTheFactoryJobWithOnlyTheWayBack) {
  const std::string said = "The serial adapter for Com 1 was disconnected";
  auto timesSaid = [&] { return std::count(form->FUpHist.Lines().begin(), form->FUpHist.Lines().end(), said); };
  struct Case {
    const char* stage;
    bool proceeds;  // the operator switches the unit on and clicks Proceed first
    std::function<bool()> reached;
  } cases[] = {
      {"waiting for Proceed", false, [] { return true; }},
      {"in the bootstrap", true, [this] { return HistoryHas("Sending line 40..."); }},
      {"in the flash code's transfer", true,
       [this] { return form->UploadState >= 44 && form->UploadState < 100 && form->BlockIndex >= 5; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    form->BtnBoot.Click();
    ASSERT_TRUE(TickUntil([&] { return form->BtnGoOn.Visible() && form->UploadState == 0; }, 30));
    if (c.proceeds) {
      link->PowerOn();
      Tick();
      form->BtnGoOn.Click();
      ASSERT_TRUE(TickUntil(c.reached, 3000));
      ASSERT_NE(form->UploadState, 0);
    }
    const auto saidBefore = timesSaid();
    link->PullAdapter();
    ASSERT_TRUE(TickUntil([&] { return form->FUpHist.Lines().back() == said; }, 5)) << form->FUpHist.Lines().back();
    EXPECT_EQ(form->UploadState, 0);
    EXPECT_EQ(form->Outcome.state, JobState::Failed);
    EXPECT_EQ(form->Outcome.reason, said);
    EXPECT_FALSE(link->IsOpen()) << "the port is closed";
    EXPECT_TRUE(form->BtnBackToStart.Visible());
    EXPECT_FALSE(form->BtnRepeatUpload.Visible());
    EXPECT_FALSE(form->BtnGoOn.Visible()) << "Proceed cannot go on without the adapter";
    // Nothing is left waiting: a minute on, the job is as it stopped, the cause said once.
    const std::size_t historyLines = form->FUpHist.Lines().size();
    for (int tick = 0; tick < 1200; ++tick) {
      Tick();
      ASSERT_EQ(form->UploadState, 0) << "tick " << tick;
    }
    EXPECT_EQ(form->FUpHist.Lines().size(), historyLines);
    EXPECT_EQ(timesSaid(), saidBefore + 1);
    // The operator switches the unit off, plugs the adapter back and goes back to start.
    link->PowerOff();
    link->PlugAdapterBack();
    form->BtnBackToStart.Click();
    ASSERT_TRUE(form->OpeningBox.Visible());
  }
  // With the adapter back, the job runs again from the opening panel.
  RunFactoryJob(3000);
  EXPECT_EQ(form->FUpHist.Lines().back().rfind("Factory Upload completed in ", 0), 0u) << form->FUpHist.Lines().back();
  EXPECT_TRUE(FlashEquals(FlashCodeFlash()));
}

}  // namespace
}  // namespace vxf::testing
