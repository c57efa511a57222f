// Whole factory jobs against the unit with its jumpers fitted, as the utility runs them: the
// bootstrap, the flash code through the programmer, and then the boot loader it wrote; each
// bootstrap fault seen from the utility's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "FactoryScript.h"

namespace vxf::sim::testing {
namespace {

using std::chrono::milliseconds;

UnitOptions WithJumpers() {
  UnitOptions options;
  options.bootstrapJumpers = true;
  options.timings.erase = milliseconds(640);
  return options;
}

bool FlashHolds(const Unit& unit, const Image& image) {
  auto bytes = unit.Memory().Bytes();
  return std::equal(bytes.begin(), bytes.end(), image.begin(), image.end());
}

// The flash code fills 64 KiB: eight blocks spread over its 512, the rest erased.
Image FlashCode() {
  Image image = MakeImage(0, 8, 64);
  EXPECT_TRUE(std::all_of(image.begin() + 0x10000, image.end(), [](std::uint8_t b) { return b == 0xFF; }));
  return image;
}

TEST(FactoryTest, AFactoryRunWritesTheFlashCodeAndASoftwareUploadFollowsOnTheSameUnit) {
  Rig rig(WithJumpers(), kBootstrapRate);
  rig.unit.Memory().Load(0x200000, std::vector<std::uint8_t>(300, 0x00));  // a damaged old flash
  rig.PowerOnAndSettle();
  const std::vector<std::string> lines = ProgrammerImage();
  const Image flashCode = FlashCode();

  FactoryOutcome factory = RunFactory(rig.utility, lines, RecordsOf(flashCode));
  EXPECT_EQ(factory.bootstrap.ending, "sent");
  EXPECT_EQ(factory.bootstrap.zeroBytes, 1);
  EXPECT_EQ(factory.bootstrap.sends, std::vector<int>(lines.size(), 1));
  EXPECT_EQ(factory.upload.ending, "done");
  EXPECT_EQ(factory.upload.handshakes, 1);
  EXPECT_EQ(factory.upload.recordsSent, 8);
  EXPECT_TRUE(FlashHolds(rig.unit, flashCode));
  EXPECT_EQ(rig.unit.CurrentPhase(), Phase::AwaitingPowerCycle);
  EXPECT_EQ(rig.unit.Counters().framesAnswered, lines.size());
  EXPECT_EQ(rig.unit.Counters().blocksWritten, 8u);
  // Every data byte of the image sits in RAM where its lines put it.
  for (const std::string& line : lines) {
    Frame frame = FrameOf(line);
    if (frame.bytes[0] != 0x00) continue;
    std::uint32_t segment = line == lines[1] ? 0x00000 : 0x80000;
    std::uint32_t address = segment | std::uint8_t(frame.bytes[2]) << 8 | std::uint8_t(frame.bytes[3]);
    for (std::size_t i = 4; i < frame.bytes.size(); ++i)
      EXPECT_EQ(rig.unit.BootstrapMemory().At(address + std::uint32_t(i - 4)), std::uint8_t(frame.bytes[i])) << line;
  }

  // The unit waits as it is: another handshake gets nothing.
  rig.utility.ClearReceived();
  rig.utility.Send("U");
  for (int tick = 0; tick < 80; ++tick) rig.utility.Tick();
  EXPECT_EQ(rig.utility.Received(), "");
  EXPECT_EQ(rig.unit.CurrentPhase(), Phase::AwaitingPowerCycle);

  // Jumpers off, power cycled: the boot loader takes a Software Upload at the rate it measures.
  rig.unit.Options().bootstrapJumpers = false;
  rig.link.PowerOff();
  rig.PowerOnAndSettle();
  EXPECT_FALSE(rig.unit.InBootstrapMode());
  rig.utility.SetRate(57600);
  rig.utility.ClearReceived();
  const Image software = MakeImage(0x300, 20, 11);
  UploadOutcome upload = RunUpload(rig.utility, {RecordsOf(software)});
  EXPECT_EQ(upload.ending, "verified");
  EXPECT_EQ(upload.handshakes, 1);
  EXPECT_TRUE(FlashHolds(rig.unit, software));
  EXPECT_EQ(upload.UnitChecksum(), Hex4(ImageSum(software)));
  EXPECT_EQ(rig.unit.Counters().uploadsCompleted, 2u);
}

TEST(FactoryTest, PowerCycledWithTheJumpersStillOnTheChipStartsAfreshAndTheFlashKeepsItsCode) {
  Rig rig(WithJumpers(), kBootstrapRate);
  rig.PowerOnAndSettle();
  const Image flashCode = FlashCode();
  ASSERT_EQ(RunFactory(rig.utility, ProgrammerImage(), RecordsOf(flashCode)).upload.ending, "done");
  ASSERT_GT(rig.unit.BootstrapMemory().Size(), 0u);
  rig.link.PowerOff();
  rig.utility.SetRate(kBootstrapRate);
  rig.PowerOnAndSettle();
  EXPECT_EQ(rig.unit.CurrentPhase(), Phase::AwaitingZeroByte);
  EXPECT_EQ(rig.unit.BootstrapMemory().Size(), 0u);
  EXPECT_TRUE(FlashHolds(rig.unit, flashCode));
  rig.utility.ClearReceived();
  EXPECT_EQ(RunBootstrap(rig.utility, ProgrammerImage()).ending, "sent");
}

TEST(FactoryTest, EachBootstrapFaultDoesWhatItSays) {
  struct Case {
    const char* what;
    std::function<void(UnitOptions&)> set;
    std::string bootstrapEnding;
    int zeroBytes;
    // The lines sent other than once, as line and sends; when the bootstrap stops, the last of
    // them is where.
    std::vector<std::pair<int, int>> unusual;
    std::string uploadEnding;
  };
  using Set = std::function<void(UnitOptions&)>;
  auto badAcks = [](std::vector<BadAcknowledgement> bad) -> Set {
    return [bad](UnitOptions& o) { o.faults.bootstrap.badAcknowledgements = bad; };
  };
  auto silentAfter = [](std::uint32_t frames) -> Set {
    return [frames](UnitOptions& o) { o.faults.bootstrap.silentAfterFrame = frames; };
  };
  auto programmerAt = [](std::uint32_t rate) -> Set {
    return [rate](UnitOptions& o) { o.faults.bootstrap.programmerRate = rate; };
  };
  auto damaged = [](std::uint64_t byte, WrongLoaderReaction reaction) -> Set {
    return [byte, reaction](UnitOptions& o) {
      o.faults.fromUtility.bytes = {{byte, ByteFaultKind::Corrupt, 0x02, {}}};
      o.onWrongLoader = reaction;
    };
  };
  const Case cases[] = {
      {"no fault", [](UnitOptions&) {}, "sent", 1, {}, "done"},
      {"the other identification", [](UnitOptions& o) { o.identificationByte = 0xB5; }, "sent", 1, {}, "done"},
      {"a wrong identification",
       [](UnitOptions& o) { o.identificationByte = 0x5A; },
       "refused identification 5A",
       1,
       {},
       ""},
      {"no identification",
       [](UnitOptions& o) { o.faults.bootstrap.noIdentification = true; },
       "no identification",
       10,
       {},
       ""},
      {"line 3 answered wrongly once", badAcks({{3, 1}}), "sent", 1, {{3, 2}}, "done"},
      {"line 3 answered wrongly four times", badAcks({{3, 4}}), "sent", 1, {{3, 5}}, "done"},
      {"lines 2 and 9 answered wrongly twice each", badAcks({{2, 2}, {9, 2}}), "sent", 1, {{2, 3}, {9, 3}}, "done"},
      {"line 3 answered wrongly five times", badAcks({{3, 5}}), "line 3 answered wrongly 5 times", 1, {{3, 5}}, ""},
      {"the end record answered wrongly", badAcks({{20, 5}}), "sent", 1, {}, "done"},
      {"silent after line 2", silentAfter(2), "line 3 timed out", 1, {{3, 1}}, ""},
      {"silent from the first line", silentAfter(0), "line 1 timed out", 1, {{1, 1}}, ""},
      {"the programmer at 19200", programmerAt(19200), "sent", 1, {}, "no READY"},
      {"the programmer at 57600", programmerAt(57600), "sent", 1, {}, "no READY"},
      // The utility's bytes: the zero byte, Loader 1 (2 to 33), Loader 2 (34 to 205).
      {"Loader 1 damaged, the chip hangs", damaged(6, WrongLoaderReaction::Silent), "no answer to Loader 1", 1, {}, ""},
      {"Loader 2 damaged, the chip answers wrongly",
       damaged(100, WrongLoaderReaction::WrongAnswer),
       "Loader 2 answered AA",
       1,
       {},
       ""},
      {"the programmer fails its upload",
       [](UnitOptions& o) { o.faults.failAfterBlocks = 3; },
       "sent",
       1,
       {},
       "UPLOAD FAILED"},
  };
  const std::vector<std::string> lines = ProgrammerImage();
  ASSERT_EQ(lines.size(), 20u);  // two address lines, 17 data lines, the end record
  const Image flashCode = FlashCode();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UnitOptions options = WithJumpers();
    c.set(options);
    Rig rig(options, kBootstrapRate);
    rig.PowerOnAndSettle();
    FactoryOutcome outcome = RunFactory(rig.utility, lines, RecordsOf(flashCode));
    EXPECT_EQ(outcome.bootstrap.ending, c.bootstrapEnding);
    EXPECT_EQ(outcome.bootstrap.zeroBytes, c.zeroBytes);
    // Every line reached went once, but the one the case is about.
    std::size_t reached = c.bootstrapEnding == "sent" ? lines.size()
                          : c.unusual.empty()         ? 0
                                                      : std::size_t(c.unusual.back().first);
    std::vector<int> sends(reached, 1);
    for (auto [line, times] : c.unusual) sends[std::size_t(line) - 1] = times;
    EXPECT_EQ(outcome.bootstrap.sends, sends);
    EXPECT_EQ(outcome.upload.ending, c.uploadEnding);
    if (c.uploadEnding == "done") {
      EXPECT_TRUE(FlashHolds(rig.unit, flashCode));
    } else {
      EXPECT_EQ(rig.unit.Counters().blocksWritten, c.uploadEnding == "UPLOAD FAILED" ? 3u : 0u);
    }
  }
}

TEST(FactoryTest, TenZeroBytesGoUnansweredWhenTheChipDoesNotAnswer) {
  UnitOptions options = WithJumpers();
  options.faults.bootstrap.noIdentification = true;
  Rig rig(options, kBootstrapRate);
  rig.PowerOnAndSettle();
  EXPECT_EQ(RunBootstrap(rig.utility, ProgrammerImage()).ending, "no identification");
  EXPECT_EQ(rig.unit.BytesFromUtility(), 10u);
  EXPECT_EQ(rig.unit.Counters().zeroBytesMeasured, 10u);
  EXPECT_EQ(rig.unit.BytesFromUnit(), 0u);
  EXPECT_EQ(rig.unit.CurrentPhase(), Phase::AwaitingZeroByte);
}

TEST(FactoryTest, TheOperatorStandInPowersTheUnitAndTakesTheJumpersOffAfterTheFactoryUpload) {
  UnitOptions options = WithJumpers();
  options.powerUpOnHandshake = milliseconds(300);
  Rig rig(options, kBootstrapRate);
  const Image flashCode = FlashCode();
  // Zero bytes at 0, 250, 500 ms; the power comes at 300 ms and the ROM listens at 320 ms. The
  // data frames' zero bytes come within a tick of the answers before them: no power cycle.
  FactoryOutcome factory = RunFactory(rig.utility, ProgrammerImage(), RecordsOf(flashCode));
  EXPECT_EQ(factory.bootstrap.ending, "sent");
  EXPECT_EQ(factory.bootstrap.zeroBytes, 3);
  EXPECT_EQ(factory.upload.ending, "done");
  EXPECT_TRUE(rig.unit.Options().bootstrapJumpers);
  // The Software Upload's first "U" finds the programmer done: off, jumpers off, on again.
  rig.utility.SetRate(57600);
  rig.utility.ClearReceived();
  const Image software = MakeImage(0x40, 3);
  UploadOutcome upload = RunUpload(rig.utility, {RecordsOf(software)});
  EXPECT_EQ(upload.ending, "verified");
  EXPECT_EQ(upload.handshakes, 8);
  EXPECT_FALSE(rig.unit.Options().bootstrapJumpers);
  EXPECT_TRUE(FlashHolds(rig.unit, software));
}

TEST(FactoryTest, TheOperatorStandInRestartsAStoppedFactoryJob) {
  UnitOptions options = WithJumpers();
  options.powerUpOnHandshake = milliseconds(300);
  options.faults.bootstrap.badAcknowledgements = {{4, 5}};
  Rig rig(options, kBootstrapRate);
  const std::vector<std::string> lines = ProgrammerImage();
  EXPECT_EQ(RunBootstrap(rig.utility, lines).ending, "line 4 answered wrongly 5 times");
  ASSERT_EQ(rig.unit.CurrentPhase(), Phase::TakingFrames);
  rig.unit.Options().faults.bootstrap.badAcknowledgements.clear();
  // A zero byte soon after the last frame is one more byte for Loader 2...
  rig.utility.Send(ZeroByte());
  rig.utility.Tick();
  EXPECT_TRUE(rig.unit.Powered());
  // ...but after a second of quiet the operator has started the job again, and the unit goes off
  // and on: the first zero byte of the new job is lost, the third is answered.
  for (int tick = 0; tick < 21; ++tick) rig.utility.Tick();
  FactoryOutcome again = RunFactory(rig.utility, lines, RecordsOf(FlashCode()));
  EXPECT_EQ(again.bootstrap.ending, "sent");
  EXPECT_EQ(again.bootstrap.zeroBytes, 3);
  EXPECT_EQ(again.upload.ending, "done");
}

}  // namespace
}  // namespace vxf::sim::testing
