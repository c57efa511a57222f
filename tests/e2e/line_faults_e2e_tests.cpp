// A real bench's line against the simulated unit: line errors, a unit that loses its power, an
// adapter pulled out. Each job that ends in an upload is checked in the unit's flash byte for byte.
#include <gtest/gtest.h>

#include <algorithm>

#include "UnitBench.h"
#include "factory/DeviceImages.h"

namespace vxf::testing {
namespace {

using namespace std::chrono_literals;

class LineFaultsE2E : public UnitBench {
 protected:
  // An image the unit's checksum is asked for (2000 blocks or more), or a small one.
  void Prepare(std::size_t blocks) {
    data = PatternBytes(blocks * 128 - 40);
    dir.Write("fw.h86", IntelHexOf(0x10000, data));
    PrepareSoftwareUpload("fw.h86");
  }
  bool FlashHoldsTheImage() const { return FlashEquals(FlashWith(0x10000, data)); }
  std::string Capture() {
    if (form->CaptureOn) form->BtnCaptureFile.Click();
    return dir.Read("Capture.txt");
  }
  bool Succeeded() const {
    return form->Label10.Caption() == "Program complete. <Go back to Start> or <Close>" &&
           (form->Label15.Caption() == "Checksums match, Upload successful" ||
            form->Label15.Caption() == "Software Upload complete");
  }
  // The operator switches the unit off, then Repeat Upload and Start Upload.
  void RepeatUpload(int tickLimit) {
    ASSERT_TRUE(form->BtnRepeatUpload.Visible()) << form->Label2.Caption();
    link->PowerOff();
    form->BtnRepeatUpload.Click();
    ASSERT_TRUE(TickUntil([&] { return form->UploadState == 0; }, 20));
    RunUpload(tickLimit);
  }
  // After a power loss: a failure said in words with the way back, then the repeat completes.
  void ExpectClearFailureThenRepeat() {
    EXPECT_FALSE(Succeeded());
    EXPECT_EQ(form->UploadState, 0);
    EXPECT_TRUE(form->BtnBackToStart.Visible()) << form->Label2.Caption();
    EXPECT_FALSE(form->Label2.Caption().empty());
    EXPECT_EQ(unit.Counters().powerLosses, 1u);
    RepeatUpload(30000);
    EXPECT_TRUE(Succeeded()) << form->Label2.Caption();
    EXPECT_TRUE(FlashHoldsTheImage());
  }
  std::vector<std::uint8_t> data;
};

TEST_F(LineFaultsE2E, AFramingErrorAtPowerUpDoesNotStopASoftwareUpload) {
  ASSERT_TRUE(unit.Options().faults.lineErrors.atPowerUp) << "a unit glitches as it comes on";
  Prepare(20);
  form->BtnCaptureFile.Click();
  RunUpload(3000);
  EXPECT_TRUE(Succeeded()) << form->Label2.Caption();
  EXPECT_TRUE(FlashHoldsTheImage());
  EXPECT_GE(form->LineErrorsSeen, 1u);
  EXPECT_NE(Capture().find("[err]framing error"), std::string::npos);
}

TEST_F(LineFaultsE2E, AFramingErrorAtPowerUpDoesNotStopAFactoryUpload) {
  unit.Options().bootstrapJumpers = true;
  unit.Options().powerUpOnHandshake = 300ms;  // switched on as the job begins, while the port is open
  form->BtnBoot.Click();
  ASSERT_TRUE(TickUntil([&] { return form->BtnGoOn.Visible() && form->UploadState == 0; }, 30));
  form->BtnGoOn.Click();
  TickUntil([&] { return form->UploadState == 0; }, 3000);
  EXPECT_EQ(form->FUpHist.Lines().back().rfind("Factory Upload completed in ", 0), 0u) << form->FUpHist.Lines().back();
  EXPECT_GE(form->LineErrorsSeen, 1u);
}

TEST_F(LineFaultsE2E, LineErrorsDuringTheTransferAreLoggedAndTheUploadCompletes) {
  unit.Options().faults.lineErrors.noise = {0.01, 5};
  Prepare(300);
  form->BtnCaptureFile.Click();
  RunUpload(20000);
  EXPECT_TRUE(Succeeded()) << form->Label2.Caption();
  EXPECT_TRUE(FlashHoldsTheImage());
  EXPECT_GE(form->LineErrorsSeen, 5u);
  std::string log = Capture();
  EXPECT_GE(std::count(log.begin(), log.end(), '\n'), 1);
  EXPECT_NE(log.find("[err]"), std::string::npos);
}

TEST_F(LineFaultsE2E, LineErrorsAfterTheRestartStillGetTheChecksumAnswered) {
  Prepare(2000);
  form->BtnStartRun.Click();
  link->PowerOnAfter(700ms);
  ASSERT_TRUE(TickUntil([&] { return form->UploadState == 76; }, 20000));
  unit.Options().faults.lineErrors.noise = {0.2, 9};  // the restarted unit's words, at 9600 baud
  TickUntil([&] { return form->UploadState == 0; }, 20000);
  EXPECT_EQ(form->Label15.Caption(), "Checksums match, Upload successful") << form->Label2.Caption();
  EXPECT_GE(form->LineErrorsSeen, 1u);
  EXPECT_TRUE(FlashHoldsTheImage());
}

TEST_F(LineFaultsE2E, PowerLostDuringTheEraseFailsClearlyAndTheRepeatCompletes) {
  unit.Options().faults.powerLoss = sim::PowerLoss{sim::PowerLossPoint::Erase, 1500ms, 0, 2000ms};
  Prepare(40);
  RunUpload(30000);
  ExpectClearFailureThenRepeat();
}

TEST_F(LineFaultsE2E, PowerLostDuringTheTransferFailsClearlyAndTheRepeatCompletes) {
  unit.Options().faults.powerLoss = sim::PowerLoss{sim::PowerLossPoint::Transfer, 0ms, 25, 2000ms};
  Prepare(40);
  RunUpload(30000);
  ExpectClearFailureThenRepeat();
}

TEST_F(LineFaultsE2E, PowerLostDuringTheRestartFailsClearlyAndTheRepeatCompletes) {
  unit.Options().faults.powerLoss = sim::PowerLoss{sim::PowerLossPoint::Restart, 1000ms, 0, 2000ms};
  Prepare(2000);
  RunUpload(30000);
  ExpectClearFailureThenRepeat();
}

TEST_F(LineFaultsE2E, APulledAdapterIsSaidTheJobStopsAndTheRepeatWorksOnceItIsBack) {
  Prepare(40);
  form->BtnStartRun.Click();
  link->PowerOnAfter(700ms);
  ASSERT_TRUE(TickUntil([&] { return form->BlockIndex >= 10; }, 3000));
  link->PullAdapter();
  TickUntil([&] { return form->UploadState == 0; }, 100);
  EXPECT_EQ(form->Label2.Caption(), "The serial adapter for Com 1 was disconnected");
  EXPECT_FALSE(link->IsOpen()) << "the port is closed";
  EXPECT_TRUE(form->BtnBackToStart.Visible());
  ASSERT_TRUE(form->BtnRepeatUpload.Visible());

  // Still out: the repeat says the port did not open.
  link->PowerOff();
  form->BtnRepeatUpload.Click();
  TickUntil([&] { return form->UploadState == 0; }, 20);
  form->BtnStartRun.Click();
  EXPECT_EQ(form->Label2.Caption(), "Port did not open on Com 1 at 38400 baud");
  // Back in: the repeat opens the port again and writes the image.
  link->PlugAdapterBack();
  RunUpload(5000);
  EXPECT_TRUE(Succeeded()) << form->Label2.Caption();
  EXPECT_TRUE(FlashHoldsTheImage());
}

}  // namespace
}  // namespace vxf::testing
