// The power failing in the middle of a job: the unit goes off with its flash as far as it got,
// comes back by itself into its boot loader (or its bootstrap ROM, jumpers fitted) with its RAM
// lost, and the power fails only once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "FactoryScript.h"

namespace vxf::sim::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr seconds kOffFor{60};  // longer than any of the utility's waits below

bool Holds(const Flash& flash, const Image& image) {
  auto bytes = flash.Bytes();
  return std::equal(bytes.begin(), bytes.end(), image.begin(), image.end());
}

// With the flash all zero before: the sectors the erase got to.
std::uint32_t ErasedSectors(const Flash& flash) {
  std::uint32_t erased = 0;
  for (std::uint32_t sector = 0; sector < Flash::kSectors; ++sector) {
    auto bytes = flash.Bytes().subspan(sector * Flash::kSectorSize, Flash::kSectorSize);
    if (std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == Flash::kErased; })) ++erased;
  }
  return erased;
}

UploadPlan ShortPatience(const Image& image) {
  UploadPlan plan{RecordsOf(image)};
  plan.query = false;
  plan.silenceTicks = 4;
  plan.maxRequests = 25;
  return plan;
}

TEST(PowerLossTest, TheFlashKeepsWhatWasDoneAndTheLoaderStartsAgainByItself) {
  const Image image = MakeImage(5, 20);
  struct Case {
    const char* point;
    PowerLoss loss;
    std::string ending;  // of the utility's upload
    std::function<bool(const Flash&)> flashAfter;
  };
  // The erase takes 10 ms a sector: 105 ms into it, ten sectors are done.
  const Case cases[] = {
      {"erase",
       {PowerLossPoint::Erase, milliseconds(105)},
       "no ERASE COMPLETE",
       [](const Flash& f) { return ErasedSectors(f) == 10 && f.At(10 * Flash::kSectorSize) == 0x00; }},
      {"transfer",
       {PowerLossPoint::Transfer, {}, 3},
       "transfer did not end",
       [](const Flash& f) { return Holds(f, MakeImage(5, 3)); }},
      {"restart",
       {PowerLossPoint::Restart, milliseconds(100)},
       "done",
       [&](const Flash& f) { return Holds(f, image); }},
      // Switched on at 300 ms by the stand-in, listening at 320 ms, before the handshake.
      {"time",
       {PowerLossPoint::Time, milliseconds(330)},
       "no READY",
       [](const Flash& f) { return ErasedSectors(f) == 0 && f.At(0) == 0x00; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point);
    UnitOptions options;
    options.timings.erase = milliseconds(640);
    options.powerUpOnHandshake = milliseconds(300);
    options.faults.powerLoss = c.loss;
    options.faults.powerLoss->offFor = kOffFor;
    Rig rig(options);
    rig.unit.Memory().Load(0, Image(Flash::kSize, 0x00));
    EXPECT_EQ(RunUpload(rig.utility, ShortPatience(image)).ending, c.ending);
    for (int tick = 0; tick < 4; ++tick) rig.utility.Tick();  // the restart's cut comes after "THANK YOU"
    EXPECT_EQ(rig.unit.Counters().powerLosses, 1u);
    // Off, whatever the utility sends: the operator stand-in cannot switch on what has no power.
    EXPECT_EQ(rig.unit.CurrentPhase(), Phase::Off);
    EXPECT_TRUE(c.flashAfter(rig.unit.Memory()));

    rig.utility.ClearReceived();
    rig.link.Advance(kOffFor);
    rig.host.ProcessMessages();
    EXPECT_EQ(rig.unit.CurrentPhase(), Phase::Handshake);
    EXPECT_EQ(rig.utility.Received(), "\xF8");  // a power-up as any other, glitch and all
    rig.utility.ClearReceived();
    EXPECT_EQ(RunUpload(rig.utility, ShortPatience(image)).ending, "done");
    EXPECT_TRUE(Holds(rig.unit.Memory(), image));
    EXPECT_EQ(rig.unit.Counters().powerLosses, 1u);
  }
}

TEST(PowerLossTest, TheProgrammerABootstrapLoadedIsLostWithTheRamAndTheRomWaitsAgain) {
  const Image flashCode = MakeImage(0, 8, 64);
  struct Case {
    const char* point;
    PowerLoss loss;
    std::string ending;
    std::function<bool(const Flash&)> flashAfter;
  };
  const Case cases[] = {
      {"erase",
       {PowerLossPoint::Erase, milliseconds(105)},
       "no ERASE COMPLETE",
       [](const Flash& f) { return ErasedSectors(f) == 10; }},
      {"transfer",
       {PowerLossPoint::Transfer, {}, 3},
       "transfer did not end",
       [](const Flash& f) { return Holds(f, MakeImage(0, 3, 64)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point);
    UnitOptions options;
    options.bootstrapJumpers = true;
    options.timings.erase = milliseconds(640);
    options.faults.powerLoss = c.loss;
    options.faults.powerLoss->offFor = kOffFor;
    Rig rig(options, kBootstrapRate);
    rig.unit.Memory().Load(0, Image(Flash::kSize, 0x00));
    rig.PowerOnAndSettle();
    ASSERT_EQ(RunBootstrap(rig.utility, ProgrammerImage()).ending, "sent");
    EXPECT_GT(rig.unit.BootstrapMemory().Size(), 0u);
    rig.utility.SetRate(kProgrammerLineRate);
    rig.utility.Tick();
    rig.utility.ClearReceived();
    EXPECT_EQ(RunUpload(rig.utility, ShortPatience(flashCode)).ending, c.ending);
    EXPECT_EQ(rig.unit.CurrentPhase(), Phase::Off);
    EXPECT_TRUE(c.flashAfter(rig.unit.Memory()));
    rig.link.Advance(kOffFor);
    EXPECT_EQ(rig.unit.CurrentPhase(), Phase::AwaitingZeroByte);
    EXPECT_EQ(rig.unit.BootstrapMemory().Size(), 0u);
  }
}

TEST(PowerLossTest, AUnitThatIsOffWhenThePowerFailsIsNotSwitchedOnByIt) {
  UnitOptions options;
  options.faults.powerLoss = PowerLoss{PowerLossPoint::Time, milliseconds(100), 0, milliseconds(500)};
  Rig rig(options);
  rig.link.Advance(seconds(1));
  EXPECT_FALSE(rig.unit.Powered());
  EXPECT_EQ(rig.unit.Counters().powerLosses, 0u);
  rig.link.PowerOn();
  rig.link.Advance(seconds(1));
  EXPECT_EQ(rig.unit.CurrentPhase(), Phase::Handshake);  // and the spent cut does not come later
}

}  // namespace
}  // namespace vxf::sim::testing
