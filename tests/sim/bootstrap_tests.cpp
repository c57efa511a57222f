// The unit with its bootstrap jumpers fitted, step by step through the virtual link: the zero byte,
// the loaders, the frames and what they leave in RAM, and the programmer the end frame starts.
#include <gtest/gtest.h>

#include <functional>

#include "FactoryScript.h"
#include "sim/LineModel.h"

namespace vxf::sim::testing {
namespace {

using std::chrono::milliseconds;

// Options for a unit whose jumpers are fitted, so it powers up in bootstrap mode waiting for the
// zero byte; the erase is shortened to 320 ms.
UnitOptions WithJumpers() {
  UnitOptions options;
  options.bootstrapJumpers = true;
  options.timings.erase = milliseconds(320);
  return options;
}

// Wraps one byte as a string so a single reply can be compared with Received(); the length-1
// constructor keeps 0x00 and bytes above 0x7F, which a C string literal would cut or lose.
std::string Byte(std::uint8_t value) { return std::string(1, static_cast<char>(value)); }

// A unit in bootstrap mode with both loaders taken, at the factory job's rate.
struct AtFrames : Rig {
  // Runs the preamble every frame test needs: zero byte, then Loader 1, then Loader 2, each
  // followed by a tick so the unit's answer can arrive before the next send.
  AtFrames() : Rig(WithJumpers(), kBootstrapRate) {
    PowerOnAndSettle();
    utility.Send(ZeroByte());
    utility.Tick();
    utility.Send(Loader1());
    utility.Tick();
    utility.Send(Loader2());
    utility.Tick();
    // The second tick is for Loader 2: its 172 bytes take about 90 ms at 19200, longer than one 50
    // ms tick.
    utility.Tick();
    // The three answers, in order: the identification for the zero byte, then the replies to
    // Loader 1 and Loader 2.
    EXPECT_EQ(utility.Received(), "\xD5\x22\x55");
    EXPECT_EQ(unit.CurrentPhase(), Phase::TakingFrames);
    // Cleared so the tests that use this fixture see only the replies to their own frames.
    utility.ClearReceived();
  }
  // Sends the line's frame and returns what came back within a tick.
  std::string Answer(std::string_view line) {
    // Clearing first makes the result the reply to this frame alone; one tick is enough for the
    // frames these tests send.
    utility.ClearReceived();
    utility.Send(FrameOf(line).bytes);
    utility.Tick();
    return utility.Received();
  }
};

TEST(BootstrapTest, TheRomMeasuresTheZeroByteAndAnswersWithItsIdentification) {
  struct Case {
    std::uint16_t rate;
    std::uint8_t identification;
  };
  // The identification byte is set apart from the rate, so each case checks that the unit both
  // measured the utility's rate and answered with its configured byte.
  for (const Case& c : {Case{19200, 0xD5}, Case{9600, 0xB5}, Case{57600, 0x5A}}) {
    SCOPED_TRACE(c.rate);
    UnitOptions options = WithJumpers();
    options.identificationByte = c.identification;
    Rig rig(options, c.rate);
    rig.PowerOnAndSettle();
    EXPECT_EQ(rig.unit.CurrentPhase(), Phase::AwaitingZeroByte);
    EXPECT_TRUE(rig.unit.InBootstrapMode());
    rig.utility.Send(ZeroByte());
    rig.utility.Tick();
    EXPECT_EQ(rig.utility.Received(), Byte(c.identification));
    // Rate() and the bootstrapRate counter must both equal the utility's rate, since the rate is
    // taken only from the measured zero byte.
    EXPECT_EQ(rig.unit.Rate(), c.rate);
    EXPECT_EQ(rig.unit.Counters().bootstrapRate, c.rate);
    EXPECT_EQ(rig.unit.CurrentPhase(), Phase::TakingLoader1);
  }
}

TEST(BootstrapTest, AFirstByteOtherThanZeroMisleadsTheMeasurement) {
  struct Case {
    std::uint8_t first;
    std::uint32_t measured;  // 19200 * 9 / the bits the line stays low
  };
  // Bits go out least significant first after a low start bit. 0x00 keeps the line low for 9 bits,
  // giving 19200; 0x80 for 8 (start plus bits 0 to 6), giving 172800/8 = 21600; 0x08 for 4, giving
  // 43200; 'U' (0x55) has bit 0 high, so only the start bit counts, giving 172800.
  for (const Case& c : {Case{0x00, 19200}, Case{0x80, 21600}, Case{0x08, 43200}, Case{'U', 172800}}) {
    SCOPED_TRACE(int(c.first));
    Rig rig(WithJumpers(), kBootstrapRate);
    rig.PowerOnAndSettle();
    rig.utility.Send(Byte(c.first));
    rig.utility.Tick();
    EXPECT_EQ(rig.unit.Counters().bootstrapRate, c.measured);
    // The unit answers at the rate it measured while the utility listens at 19200, so the
    // identification arrives as ReceivedAt renders it; only the zero-byte case reads back as 0xD5.
    EXPECT_EQ(rig.utility.Received(), Byte(ReceivedAt(0xD5, c.measured, kBootstrapRate)));
    EXPECT_EQ(rig.utility.Received() == "\xD5", c.first == 0x00);
  }
}

TEST(BootstrapTest, TheLoadersAnswerWhenTheyArriveByteForByte) {
  Rig rig(WithJumpers(), kBootstrapRate);
  rig.PowerOnAndSettle();
  rig.utility.Send(ZeroByte());
  rig.utility.Tick();
  rig.utility.ClearReceived();
  std::string loader1 = Loader1();
  ASSERT_EQ(loader1.size(), 32u);
  // 31 of Loader 1's 32 bytes, one tick apart from the last, show that the ROM counts bytes rather
  // than waiting for a pause.
  rig.utility.Send(loader1.substr(0, 31));
  rig.utility.Tick();
  EXPECT_EQ(rig.utility.Received(), "");  // not yet: the ROM takes exactly 32 bytes
  rig.utility.Send(loader1.substr(31));
  rig.utility.Tick();
  EXPECT_EQ(rig.utility.Received(), "\x22");
  EXPECT_EQ(rig.unit.CurrentPhase(), Phase::TakingLoader2);
  rig.utility.ClearReceived();
  std::string loader2 = Loader2();
  ASSERT_EQ(loader2.size(), 172u);
  // Three pieces of 56, 56 and 60 bytes make the 172, all queued before any tick so they go out
  // back to back.
  for (std::size_t part : {0, 56, 112}) rig.utility.Send(loader2.substr(part, part == 112 ? 60 : 56));
  rig.utility.Tick();
  rig.utility.Tick();  // 172 bytes at 19200 take 90 ms
  EXPECT_EQ(rig.utility.Received(), "\x55");
  EXPECT_EQ(rig.unit.CurrentPhase(), Phase::TakingFrames);
  EXPECT_EQ(rig.unit.Counters().loadersRun, 2u);
}

// Each fault's byte index is the loader byte plus the offset the comment gives: Loader 1 byte 4 is
// utility byte 5, Loader 2 byte 1 is byte 34; index 0 names no byte, so the last case runs
// undamaged.
TEST(BootstrapTest, ALoaderNotByteForByteRightGetsNoAnswerOrAWrongOne) {
  // The utility's bytes are counted from 1: the zero byte, Loader 1 (2 to 33), Loader 2 (34 to 205).
  struct Case {
    const char* what;
    ByteFault fault;
    WrongLoaderReaction reaction;
    std::string afterLoader1, afterLoader2;
    Phase phase;
  };
  constexpr auto kSilent = WrongLoaderReaction::Silent;
  constexpr auto kAnswer = WrongLoaderReaction::WrongAnswer;
  const Case cases[] = {
      {"Loader 1 byte 4 damaged", {5, ByteFaultKind::Corrupt, 0x01, {}}, kSilent, "", "", Phase::Halted},
      {"Loader 1 byte 32 damaged", {33, ByteFaultKind::Corrupt, 0x80, {}}, kAnswer, "\xDD", "", Phase::Halted},
      // 31 bytes of Loader 1 and the first of Loader 2 make the 32 the ROM runs.
      {"Loader 1 byte 10 lost", {11, ByteFaultKind::Drop, 0x01, {}}, kAnswer, "", "\xDD", Phase::Halted},
      {"Loader 2 byte 1 damaged", {34, ByteFaultKind::Corrupt, 0x01, {}}, kSilent, "\x22", "", Phase::Halted},
      {"Loader 2 byte 172 damaged", {205, ByteFaultKind::Corrupt, 0x04, {}}, kAnswer, "\x22", "\xAA", Phase::Halted},
      {"nothing damaged", {0, ByteFaultKind::Drop, 0x01, {}}, kAnswer, "\x22", "\x55", Phase::TakingFrames},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UnitOptions options = WithJumpers();
    // Exactly one fault per case; onWrongLoader chooses whether a loader that ran wrong stays
    // silent or sends a wrong reply.
    options.faults.fromUtility.bytes = {c.fault};
    options.onWrongLoader = c.reaction;
    Rig rig(options, kBootstrapRate);
    rig.PowerOnAndSettle();
    rig.utility.Send(ZeroByte());
    rig.utility.Tick();
    rig.utility.ClearReceived();
    rig.utility.Send(Loader1());
    rig.utility.Tick();
    EXPECT_EQ(rig.utility.Received(), c.afterLoader1);
    // The utility would stop here unless it had 0x22; the unit is sent Loader 2 regardless, to
    // show that a hung chip stays hung.
    rig.utility.ClearReceived();
    rig.utility.Send(Loader2());
    // Four ticks, 200 ms, are well past the 90 ms Loader 2 needs, so a missing answer is not just
    // a late one.
    for (int tick = 0; tick < 4; ++tick) rig.utility.Tick();
    EXPECT_EQ(rig.utility.Received(), c.afterLoader2);
    EXPECT_EQ(rig.unit.CurrentPhase(), c.phase);
  }
}

TEST(BootstrapTest, FramesAreAcknowledgedWithTheirNegatedSumAndLoadedIntoRam) {
  struct Case {
    const char* line;
    std::string frame;
    std::uint8_t reply;
  };
  // A segment frame holds type 0x04 and its two data bytes; a data frame holds type 0x00, the
  // count, the two address bytes and the data. The reply is the negated byte sum: 0x04 + 0x00
  // gives 0xFC, and 0x04 + 0x08 gives 0xF4.
  const Case cases[] = {
      {":020000040000FA", std::string("\x04\x00", 2), 0xFC},
      {":0C0000002281200000E0004000FD000014",
       std::string("\x00\x0C\x00\x00\x22\x81\x20\x00\x00\xE0\x00\x40\x00\xFD\x00\x00", 16), 0x14},
      {":020000040008F2", "\x04\x08", 0xF4},
      {":10000000FA08E80053454E4420424C4F434B0D0044",
       std::string("\x00\x10\x00\x00\xFA\x08\xE8\x00SEND BLOCK\r\x00", 20), 0x44},
      {":0409C0003DEFDB002C", std::string("\x00\x04\x09\xC0\x3D\xEF\xDB\x00", 8), 0x2C},
  };
  // One rig for all five frames, so the segment set by an earlier frame governs where later data
  // frames land.
  AtFrames rig;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(FrameOf(c.line).bytes, c.frame);
    EXPECT_EQ(NegatedSum(c.frame), c.reply);
    EXPECT_EQ(rig.Answer(c.line), Byte(c.reply));
  }
  const Ram& ram = rig.unit.BootstrapMemory();
  // 12, 16 and 4 data bytes; the segment frames add nothing to RAM.
  EXPECT_EQ(ram.Size(), 12u + 16 + 4);
  // Segment 0x0000 puts the first data frame at 0x00000 to 0x0000B; segment 0x0008 puts the next
  // at 0x80000 and the 4 bytes at 0x9C0 at 0x809C0, both relative to that segment.
  const std::vector<std::pair<std::uint32_t, std::uint8_t>> held = {
      {0x00000, 0x22}, {0x0000B, 0x00}, {0x0000A, 0x00}, {0x00009, 0xFD}, {0x80000, 0xFA},
      {0x80004, 'S'},  {0x8000E, '\r'}, {0x8000F, 0x00}, {0x809C0, 0x3D}, {0x809C3, 0x00}};
  for (auto [address, value] : held) EXPECT_EQ(ram.At(address), value) << std::hex << address;
  // Each address sits just outside a loaded range; 0x009C0 shows the last frame was not placed in
  // segment 0.
  for (std::uint32_t address : {0x0000Cu, 0x7FFFFu, 0x80010u, 0x809BFu, 0x809C4u, 0x009C0u})
    EXPECT_EQ(ram.At(address), std::nullopt) << std::hex << address;
  EXPECT_EQ(rig.unit.Counters().framesAnswered, 5u);
}

TEST(BootstrapTest, AnswersArriveOneByteTimeAfterTheLastByteOfWhatTheyAnswer) {
  struct Step {
    const char* what;
    std::string bytes;
    std::uint8_t reply;
  };
  const Step steps[] = {
      {"zero byte", ZeroByte(), 0xD5},
      {"Loader 1", Loader1(), 0x22},
      {"Loader 2", Loader2(), 0x55},
      {"segment frame", FrameOf(":020000040008F2").bytes, 0xF4},
      {"data frame", FrameOf(":10000000FA08E80053454E4420424C4F434B0D0044").bytes, 0x44},
      {"end frame", FrameOf(":00000001FF").bytes, 0xFF},
  };
  Rig rig(WithJumpers(), kBootstrapRate);
  rig.PowerOnAndSettle();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    rig.utility.ClearReceived();
    rig.utility.Send(step.bytes);
    // The bytes out one after another, then the answer back.
    SimTime due = WireTime(kBootstrapRate) * std::int64_t(step.bytes.size() + 1);
    COMSTAT status;
    // Just short of the due time nothing has arrived, and exactly at it the reply has, so the
    // answer starts as soon as the last byte ends.
    rig.link.Advance(due - SimTime{1});
    rig.link.GetCommError(rig.utility.Id(), &status);
    EXPECT_EQ(status.cbInQue, 0);
    rig.link.Advance(SimTime{1});
    rig.link.GetCommError(rig.utility.Id(), &status);
    EXPECT_EQ(status.cbInQue, 1);
    // The link holds the byte until the host's messages are processed; only then does Received()
    // see it.
    rig.host.ProcessMessages();
    EXPECT_EQ(rig.utility.Received(), Byte(step.reply));
  }
  // The end frame starts the programmer, which waits for a handshake at 38400 whatever rate the
  // bootstrap measured.
  EXPECT_EQ(rig.unit.CurrentPhase(), Phase::Handshake);
  EXPECT_EQ(rig.unit.Rate(), 38400u);
}

TEST(BootstrapTest, AfterTheEndFrameTheProgrammerListensAt38400Only) {
  AtFrames rig;
  EXPECT_EQ(rig.Answer(":020000040008F2"), "\xF4");
  EXPECT_EQ(rig.Answer(":00000001FF"), "\xFF");
  EXPECT_EQ(rig.unit.Counters().programmerStarts, 1u);
  EXPECT_TRUE(rig.unit.InBootstrapMode());
  EXPECT_EQ(rig.unit.Rate(), 38400u);
  // "U" at the bootstrap's rate is noise to it.
  rig.utility.ClearReceived();
  // Five ticks of "U" at 19200 give the programmer, listening at twice that rate, only noise, so
  // it never answers.
  for (int tick = 0; tick < 5; ++tick) {
    rig.utility.Send("U");
    rig.utility.Tick();
  }
  EXPECT_EQ(rig.utility.Received(), "");
  rig.utility.SetRate(38400);
  // Handshake returns 1 when the first "U" is answered; the dialogue tests expect 2 when the first
  // goes unanswered.
  EXPECT_EQ(rig.utility.Handshake(), 1);
  EXPECT_EQ(rig.utility.Received(), "READY\r");
  EXPECT_EQ(rig.unit.CurrentPhase(), Phase::AwaitingGo);
}

TEST(BootstrapTest, TheProgrammerSpeaksTheTextsItWasLoadedWith) {
  std::vector<std::string> other = StandardTexts();
  other[10] = "ALL SET\r";   // the ready text
  other[3] = "WIPING...\r";  // the erasing text
  std::vector<std::string> noCR = StandardTexts();
  noCR[10] = "READY";  // a line without its CR is not a table
  std::vector<std::string> image = ProgrammerImage();
  // The image's first six lines and then the end record: the programmer starts with only part of
  // its text table loaded.
  std::vector<std::string> cutShort(image.begin(), image.begin() + 6);  // the table only begun
  cutShort.push_back(":00000001FF");
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::string ready, erasing;
  };
  const Case cases[] = {
      {"the table", image, "READY\r", "ERASING...\r"},
      {"a table of other words", ProgrammerImage(other), "ALL SET\r", "WIPING...\r"},
      {"a damaged table: the built-in words", ProgrammerImage(noCR), "READY\r", "ERASING...\r"},
      {"half a table: the built-in words", cutShort, "READY\r", "ERASING...\r"},
      {"no table: the built-in words", {":020000040008F2", ":00000001FF"}, "READY\r", "ERASING...\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh rig per case, so a table loaded in one case cannot leak into the next.
    AtFrames rig;
    for (const std::string& line : c.lines) {
      Frame frame = FrameOf(line);
      // Each line, the table's included, must be answered with its own negated sum before the
      // texts are checked.
      EXPECT_EQ(rig.Answer(line), Byte(frame.reply)) << line;
    }
    rig.utility.SetRate(38400);
    rig.utility.ClearReceived();
    rig.utility.Send("U");
    rig.utility.Tick();
    EXPECT_EQ(rig.utility.Received(), c.ready);
    rig.utility.ClearReceived();
    rig.utility.Send("GO\r");
    rig.utility.Tick();
    EXPECT_EQ(rig.utility.Received(), c.erasing);
  }
}

TEST(BootstrapTest, TheJumpersAreReadAtPowerUpOnly) {
  Rig rig(WithJumpers(), kBootstrapRate);
  rig.PowerOnAndSettle();
  // Changed while powered: the phase stays AwaitingZeroByte and the zero byte is still answered.
  rig.unit.Options().bootstrapJumpers = false;  // taken off with the power on: nothing changes yet
  EXPECT_EQ(rig.unit.CurrentPhase(), Phase::AwaitingZeroByte);
  rig.utility.Send(ZeroByte());
  rig.utility.Tick();
  EXPECT_EQ(rig.utility.Received(), "\xD5");
  rig.link.PowerOff();
  rig.PowerOnAndSettle();
  // Only the power cycle rereads the jumpers, so the unit now starts at the handshake instead of
  // the ROM.
  EXPECT_FALSE(rig.unit.InBootstrapMode());
  EXPECT_EQ(rig.unit.CurrentPhase(), Phase::Handshake);
}

}  // namespace
}  // namespace vxf::sim::testing
