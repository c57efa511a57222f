// Each fault the unit can be told to show, seen from the utility's end of the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "UtilityScript.h"
#include "sim/FaultInjector.h"
#include "sim/LineModel.h"

namespace vxf::sim::testing {
namespace {

using std::chrono::milliseconds;

UnitOptions Quick() {
  UnitOptions options;
  options.timings.erase = milliseconds(640);  // 10 ms a sector
  return options;
}

// Byte j of record r as the utility's bytes are counted: one "U", "GO" and CR, then the records.
std::uint64_t RecordByte(int record, int j) { return 1 + 3 + 135 * std::uint64_t(record - 1) + std::uint64_t(j); }

bool FlashHolds(const Unit& unit, const Image& image) {
  auto bytes = unit.Memory().Bytes();
  return std::equal(bytes.begin(), bytes.end(), image.begin(), image.end());
}

TEST(FaultTest, FaultsOnTheUtilitysBytes) {
  struct Case {
    const char* what;
    ByteFault fault;
    const char* ending;
    int handshakes, resendsAsked;
  };
  const Case cases[] = {
      {"the first U corrupted", {1, ByteFaultKind::Corrupt, 0x01, {}}, "verified", 2, 0},
      {"the first U lost", {1, ByteFaultKind::Drop, 0x01, {}}, "verified", 2, 0},
      {"GO corrupted", {2, ByteFaultKind::Corrupt, 0x01, {}}, "no ERASING", 1, 0},
      {"a data byte of record 2 corrupted", {RecordByte(2, 10), ByteFaultKind::Corrupt, 0x80, {}}, "verified", 1, 1},
      {"an address digit of record 3 corrupted",
       {RecordByte(3, 2), ByteFaultKind::Corrupt, 0x01, {}},
       "verified",
       1,
       1},
      {"the checksum of record 1 corrupted", {RecordByte(1, 135), ByteFaultKind::Corrupt, 0x10, {}}, "verified", 1, 1},
      {"a byte of record 3 lost", {RecordByte(3, 50), ByteFaultKind::Drop, 0x01, {}}, "verified", 1, 1},
      // The stall outlasts the record time-out: the loader asks again, then takes the rest of the
      // first copy and the start of the second for one bad record, lets the line fall quiet and
      // asks once more.
      {"the line stalled in record 1",
       {RecordByte(1, 70), ByteFaultKind::Delay, 0x01, milliseconds(1000)},
       "verified",
       1,
       2},
  };
  const Image image = MakeImage(2, 6, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UnitOptions options = Quick();
    options.faults.fromUtility.bytes = {c.fault};
    Rig rig(options);
    rig.PowerOnAndSettle();
    UploadOutcome outcome = RunUpload(rig.utility, {RecordsOf(image)});
    EXPECT_EQ(outcome.ending, c.ending);
    EXPECT_EQ(outcome.handshakes, c.handshakes);
    EXPECT_EQ(outcome.resendsAsked, c.resendsAsked);
    if (outcome.ending == std::string("verified")) {
      EXPECT_TRUE(FlashHolds(rig.unit, image));
      EXPECT_EQ(outcome.UnitChecksum(), Hex4(ImageSum(image)));
    }
  }
}

TEST(FaultTest, FaultsOnTheUnitsBytes) {
  struct Case {
    const char* what;
    ByteFault fault;
    std::string received;
    int firstTick;  // the tick on which the first byte arrives
  };
  const Case cases[] = {
      {"none", {0, ByteFaultKind::Drop, 0x01, {}}, "READY\r", 1},
      {"R corrupted", {1, ByteFaultKind::Corrupt, 0x01, {}}, "SEADY\r", 1},
      {"E lost", {2, ByteFaultKind::Drop, 0x01, {}}, "RADY\r", 1},
      {"held back 400 ms", {1, ByteFaultKind::Delay, 0x01, milliseconds(400)}, "READY\r", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UnitOptions options = Quick();
    options.faults.fromUnit.bytes = {c.fault};
    Rig rig(options);
    rig.PowerOnAndSettle();
    int firstTick = 0;
    // The utility keeps asking: a loader that has answered takes no notice of more "U".
    for (int tick = 1; tick <= 20; ++tick) {
      rig.utility.Send("U");
      rig.utility.Tick();
      if (!firstTick && !rig.utility.Received().empty()) firstTick = tick;
    }
    EXPECT_EQ(rig.utility.Received(), c.received);
    EXPECT_EQ(firstTick, c.firstTick);
  }
}

TEST(FaultTest, NoiseOnTheUtilitysBytesCostsResendsButNotData) {
  const Image image = MakeImage(100, 200, 3);
  std::vector<int> resends;
  for (int run = 0; run < 2; ++run) {
    UnitOptions options = Quick();
    options.faults.fromUtility.noise = {0.01, 7, 135};
    Rig rig(options, 57600);
    rig.PowerOnAndSettle();
    // No queries: the noise would hit them as well, and only the single "FCS?" is not repeated.
    UploadPlan plan{RecordsOf(image)};
    plan.query = false;
    UploadOutcome outcome = RunUpload(rig.utility, plan);
    ASSERT_EQ(outcome.ending, "done");
    EXPECT_TRUE(FlashHolds(rig.unit, image));
    EXPECT_GT(outcome.resendsAsked, 20);
    EXPECT_EQ(outcome.recordsSent, 200 + outcome.resendsAsked);
    resends.push_back(outcome.resendsAsked);
  }
  EXPECT_EQ(resends[0], resends[1]);  // the same seed, the same hits
}

TEST(FaultTest, NoiseHitsOneBitAtARateAndKeepsItsDistance) {
  struct Case {
    LineNoise noise;
    int fewest, most;
  };
  // 100000 bytes at 1%: a hit every 100 bytes, then 134 immune ones: about 100000 / 234.
  const Case cases[] = {{{0.01, 7, 135}, 330, 520}, {{0.01, 8, 1}, 900, 1100}, {{0.0, 7, 1}, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.noise.minimumGap);
    DirectionFaults faults;
    faults.noise = c.noise;
    FaultInjector injector(faults);
    int hits = 0;
    std::uint64_t last = 0;
    for (std::uint64_t n = 1; n <= 100000; ++n) {
      Passage passage = injector.Pass(0xA5);
      if (passage.value == 0xA5) continue;
      ++hits;
      EXPECT_EQ(std::popcount(static_cast<unsigned>(passage.value ^ 0xA5)), 1);
      if (last) {
        EXPECT_GE(n - last, c.noise.minimumGap);
      }
      last = n;
    }
    EXPECT_GE(hits, c.fewest);
    EXPECT_LE(hits, c.most);
  }
}

TEST(FaultTest, AUnitThatIsNotOnSaysNothing) {
  for (bool switchedOn : {false, true}) {
    SCOPED_TRACE(switchedOn);
    UnitOptions options = Quick();
    options.faults.neverPowersUp = true;
    Rig rig(options);
    if (switchedOn) rig.PowerOnAndSettle();
    EXPECT_EQ(rig.utility.Handshake(), std::nullopt);
    EXPECT_EQ(rig.unit.BytesFromUtility(), 251u);
    EXPECT_EQ(rig.utility.Received(), "");
    EXPECT_EQ(rig.unit.CurrentPhase(), Phase::Off);
  }
}

TEST(FaultTest, TheLoaderGivesUpAfterSomeBlocks) {
  struct Case {
    const char* what;
    std::function<void(FaultOptions&)> set;
    const char* ending;
    std::uint32_t blocksWritten;
  };
  const Case cases[] = {
      {"silent after 3", [](FaultOptions& f) { f.silentAfterBlocks = 3; }, "transfer did not end", 3},
      {"silent at once", [](FaultOptions& f) { f.silentAfterBlocks = 0; }, "transfer did not end", 0},
      {"failed after 2", [](FaultOptions& f) { f.failAfterBlocks = 2; }, "UPLOAD FAILED", 2},
      {"failed at once", [](FaultOptions& f) { f.failAfterBlocks = 0; }, "UPLOAD FAILED", 0},
  };
  const Image image = MakeImage(40, 6);
  const auto records = RecordsOf(image);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UnitOptions options = Quick();
    c.set(options.faults);
    Rig rig(options);
    rig.PowerOnAndSettle();
    UploadPlan plan{records};
    plan.maxRequests = 12;
    UploadOutcome outcome = RunUpload(rig.utility, plan);
    EXPECT_EQ(outcome.ending, c.ending);
    EXPECT_EQ(rig.unit.Counters().blocksWritten, c.blocksWritten);
    EXPECT_EQ(rig.unit.CurrentPhase(), Phase::Halted);
    for (std::uint32_t block = 0; block < 6; ++block) {
      std::uint8_t expected = block < c.blocksWritten ? image[(40 + block) * 128] : 0xFF;
      EXPECT_EQ(rig.unit.Memory().At((40 + block) * 128), expected) << block;
    }
    // A halted loader no longer listens, not even to the closing command.
    rig.utility.ClearReceived();
    rig.utility.Send("UPLOAD DONE\r");
    for (int tick = 0; tick < 10; ++tick) rig.utility.Tick();
    EXPECT_EQ(rig.utility.Received(), "");
  }
}

TEST(FaultTest, EraseErrorsAreReportedAndTheirSectorsKeepTheirContents) {
  UnitOptions options = Quick();
  options.faults.eraseErrors = {{5, 0x00A0}, {9, 0x0080}};
  Rig rig(options);
  const std::vector<std::uint8_t> old(16, 0x00);
  rig.unit.Memory().Load(5 * Flash::kSectorSize + 0x100, old);
  rig.unit.Memory().Load(6 * Flash::kSectorSize + 0x100, old);
  const Image image = MakeImage(0, 10);
  rig.PowerOnAndSettle();
  UploadOutcome outcome = RunUpload(rig.utility, {RecordsOf(image)});
  EXPECT_EQ(outcome.ending, "verified");
  const std::vector<std::string> lines = {"ERASE ERROR: 00A0\r", "BLOCK BASE INDEX: 0005\r", "ERASE ERROR: 0080\r",
                                          "BLOCK BASE INDEX: 0009\r"};
  EXPECT_EQ(outcome.eraseLines, lines);
  EXPECT_EQ(rig.unit.Memory().At(5 * Flash::kSectorSize + 0x100), 0x00);  // not erased
  EXPECT_EQ(rig.unit.Memory().At(6 * Flash::kSectorSize + 0x100), 0xFF);  // erased
  // 16 bytes 255 short of the image: -4080 modulo 65536 away from the file's sum.
  EXPECT_EQ(outcome.UnitChecksum(), Hex4(static_cast<std::uint16_t>(ImageSum(image) - 16 * 255)));
}

TEST(FaultTest, AnEraseTimeOutIsReportedAndTheEraseAbandoned) {
  UnitOptions options = Quick();
  options.faults.eraseTimeoutSector = 7;
  Rig rig(options);
  const std::vector<std::uint8_t> old(4, 0x00);
  rig.unit.Memory().Load(3 * Flash::kSectorSize, old);
  rig.unit.Memory().Load(20 * Flash::kSectorSize, old);
  rig.PowerOnAndSettle();
  UploadOutcome outcome = RunUpload(rig.utility, {RecordsOf(MakeImage(0, 2))});
  EXPECT_EQ(outcome.ending, "unexpected: ERASE BLOCK TIMEOUT: 0007\r");
  EXPECT_EQ(rig.unit.CurrentPhase(), Phase::AwaitingGo);
  EXPECT_EQ(rig.unit.Memory().At(3 * Flash::kSectorSize), 0xFF);
  EXPECT_EQ(rig.unit.Memory().At(20 * Flash::kSectorSize), 0x00);
}

TEST(FaultTest, AFlashByteThatDoesNotProgramMakesTheSumsDiffer) {
  const Image image = MakeImage(16, 4);
  const std::uint32_t address = 17 * 128 + 9;
  ASSERT_NE(image[address], 0xFF);
  UnitOptions options = Quick();
  options.faults.stuckFlashByte = address;
  Rig rig(options);
  rig.PowerOnAndSettle();
  UploadOutcome outcome = RunUpload(rig.utility, {RecordsOf(image)});
  EXPECT_EQ(outcome.ending, "verified");
  EXPECT_EQ(rig.unit.Memory().At(address), 0xFF);
  std::uint16_t expected = static_cast<std::uint16_t>(ImageSum(image) + 0xFF - image[address]);
  EXPECT_EQ(outcome.UnitChecksum(), Hex4(expected));
  EXPECT_NE(outcome.UnitChecksum(), Hex4(ImageSum(image)));
}

TEST(FaultTest, AFloodingLoaderFillsTheLineWithGarbageUntilANewJobSwitchesItOff) {
  UnitOptions options = Quick();
  options.faults.floodAfterBlocks = 3;
  options.powerUpOnHandshake = milliseconds(0);
  Rig rig(options, 57600);
  rig.PowerOnAndSettle();
  const Image image = MakeImage(40, 6);
  UploadPlan plan{RecordsOf(image)};
  plan.maxRequests = 12;
  EXPECT_EQ(RunUpload(rig.utility, plan).ending, "transfer did not end");
  EXPECT_EQ(rig.unit.Counters().blocksWritten, 3u);
  EXPECT_EQ(rig.unit.CurrentPhase(), Phase::Halted);

  // Back to back at the line's rate: 5760 bytes a second at 57600 baud, none of them a request.
  auto floodFor = [&](int ticks) {
    rig.utility.ClearReceived();
    std::uint64_t before = rig.unit.BytesFromUnit();
    for (int tick = 0; tick < ticks; ++tick) rig.utility.Tick();
    EXPECT_EQ(rig.utility.Received().find("SEND BLOCK"), std::string::npos);
    return rig.unit.BytesFromUnit() - before;
  };
  EXPECT_NEAR(static_cast<double>(floodFor(20)), 5760, 32);
  // The utility's records hold handshake characters too; they do not stop it.
  rig.utility.Send("U");
  EXPECT_NEAR(static_cast<double>(floodFor(10)), 2880, 32);
  EXPECT_EQ(rig.unit.CurrentPhase(), Phase::Halted);

  // A new job's handshake after a quiet second gets the unit switched off and on.
  for (int tick = 0; tick < 11; ++tick) rig.utility.Tick();
  rig.utility.Send("U");
  rig.utility.ClearReceived();
  for (int tick = 0; tick < 3; ++tick) rig.utility.Tick();
  EXPECT_EQ(rig.unit.CurrentPhase(), Phase::Handshake);
  // The script reads a chunk a notification, and the flood has filled the receive queue: what is
  // left of it goes, as a new job's port is opened afresh.
  rig.link.FlushComm(rig.utility.Id(), 1);
  rig.utility.ClearReceived();
  EXPECT_EQ(rig.utility.Handshake(), 1);
  EXPECT_EQ(rig.utility.Received(), "READY\r");
}

TEST(FaultTest, FaultsCanBeTakenAwayBeforeTheNextUpload) {
  UnitOptions options = Quick();
  options.faults.failAfterBlocks = 1;
  Rig rig(options);
  const Image image = MakeImage(8, 3);
  rig.PowerOnAndSettle();
  EXPECT_EQ(RunUpload(rig.utility, {RecordsOf(image)}).ending, "UPLOAD FAILED");
  rig.unit.Options().faults.failAfterBlocks.reset();
  rig.link.PowerOff();
  rig.PowerOnAndSettle();
  rig.utility.ClearReceived();
  EXPECT_EQ(RunUpload(rig.utility, {RecordsOf(image)}).ending, "verified");
  EXPECT_TRUE(FlashHolds(rig.unit, image));
}

}  // namespace
}  // namespace vxf::sim::testing
