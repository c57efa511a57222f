// The unit's side of the upload dialogue, driven through the virtual link by a scripted utility.
#include <gtest/gtest.h>

#include <algorithm>

#include "UtilityScript.h"
#include "sim/LineModel.h"

namespace vxf::sim::testing {
namespace {

using std::chrono::milliseconds;

// Options with a 1 s erase and the jumpers not set by these tests.
UnitOptions Quick() {
  UnitOptions options;
  options.timings.erase = milliseconds(1000);
  return options;
}

// Compares the whole flash with the image; passing both ranges to std::equal means a length
// mismatch fails too.
bool FlashHolds(const Unit& unit, const Image& image) {
  auto bytes = unit.Memory().Bytes();
  return std::equal(bytes.begin(), bytes.end(), image.begin(), image.end());
}

TEST(DialogueTest, TheHandshakeSucceedsAtTheUtilitysRate) {
  for (std::uint16_t rate : {19200, 38400, 57600}) {
    SCOPED_TRACE(rate);
    // The rig's utility runs at the case's rate, and the unit's Rate() must follow it after the
    // handshake.
    Rig rig(Quick(), rate);
    rig.PowerOnAndSettle();
    EXPECT_EQ(rig.utility.Handshake(), 1);
    EXPECT_EQ(rig.utility.Received(), "READY\r");
    EXPECT_EQ(rig.unit.Rate(), rate);
    EXPECT_EQ(rig.unit.CurrentPhase(), Phase::AwaitingGo);
  }
}

TEST(DialogueTest, ReadyArrivesAfterTheWireTimeOfTheHandshakeAndOfItsSixBytes) {
  for (std::uint16_t rate : {38400, 57600}) {
    SCOPED_TRACE(rate);
    Rig rig(Quick(), rate);
    rig.PowerOnAndSettle();
    rig.utility.Send("U");
    // Seven wire times: one for "U" and six for the reply; one tick short, five bytes have arrived
    // and the CR lands exactly at due.
    SimTime due = WireTime(rate) * 7;  // "U" out, then "READY" and CR back
    COMSTAT status;
    rig.link.Advance(due - SimTime{1});
    rig.link.GetCommError(rig.utility.Id(), &status);
    EXPECT_EQ(status.cbInQue, 5);
    rig.link.Advance(SimTime{1});
    rig.link.GetCommError(rig.utility.Id(), &status);
    EXPECT_EQ(status.cbInQue, 6);
  }
}

TEST(DialogueTest, AHandshakeBeforeTheLoaderListensGoesUnanswered) {
  Rig rig(Quick());
  // With no settling time the first "U" lands before the loader listens, so the handshake needs a
  // second try.
  rig.link.PowerOn();  // the loader listens 20 ms later; the first "U" comes at once
  EXPECT_EQ(rig.utility.Handshake(), 2);
}

TEST(DialogueTest, TheEraseTakesItsTime) {
  for (int eraseMs : {500, 3000}) {
    SCOPED_TRACE(eraseMs);
    UnitOptions options;
    options.timings.erase = milliseconds(eraseMs);
    Rig rig(options);
    rig.PowerOnAndSettle();
    ASSERT_TRUE(rig.utility.Handshake());
    rig.utility.Send("GO\r");
    ASSERT_TRUE(rig.utility.TickUntil("ERASING...\r", 2));
    // GO's arrival is placed one tick back, which is why the erase may appear up to two ticks
    // longer than set.
    SimTime goArrived = rig.link.Now() - kTick;  // "GO" went out a tick ago; it arrives within it
    ASSERT_TRUE(rig.utility.TickUntil("ERASE COMPLETE\r", 2000));
    SimTime took = rig.link.Now() - goArrived;
    EXPECT_GE(took, milliseconds(eraseMs));
    EXPECT_LE(took, milliseconds(eraseMs) + 2 * kTick);
    // Nothing was cleared after the handshake, so READY leads the accumulated texts.
    EXPECT_EQ(rig.utility.Received(), "READY\rERASING...\rERASE COMPLETE\rSEND BLOCK\r");
  }
}

TEST(DialogueTest, AnythingButGoIsAnInvalidStart) {
  Rig rig(Quick());
  rig.PowerOnAndSettle();
  ASSERT_TRUE(rig.utility.Handshake());
  rig.utility.Send("GX\r");
  EXPECT_TRUE(rig.utility.TickUntil("INVALID START\r", 5));
  rig.utility.Send("GO\r");
  EXPECT_TRUE(rig.utility.TickUntil("ERASING...\r", 5));
}

// Fixture stopped at the first SEND BLOCK with the received text cleared, ready for the first
// record.
struct AtTransfer : Rig {
  AtTransfer() : Rig(Quick()) {
    PowerOnAndSettle();
    EXPECT_TRUE(utility.Handshake());
    utility.Send("GO\r");
    EXPECT_TRUE(utility.TickUntil("SEND BLOCK\r", 100));
    utility.ClearReceived();
  }
};

TEST(DialogueTest, ARecordWithABadChecksumIsAskedForAgainAndNotWritten) {
  AtTransfer rig;
  Image image = MakeImage(0x24, 1);
  std::string record = RecordsOf(image).at(0);
  std::string damaged = record;
  // Bumping the last character by one leaves a record that no longer checks.
  damaged.back() = static_cast<char>(damaged.back() + 1);

  rig.utility.Send(damaged);
  ASSERT_TRUE(rig.utility.TickUntil("\r", 20));
  EXPECT_EQ(rig.utility.Received(), "RESEND BLOCK\r");
  // The record's address stays at 0xFF, the erased value, because a refused record is not written.
  EXPECT_EQ(rig.unit.Memory().At(0x1200), 0xFF);
  EXPECT_EQ(rig.unit.Counters().recordsRefused, 1u);
  EXPECT_EQ(rig.unit.Counters().blocksWritten, 0u);

  rig.utility.ClearReceived();
  rig.utility.Send(record);
  ASSERT_TRUE(rig.utility.TickUntil("\r", 5));
  EXPECT_EQ(rig.utility.Received(), "SEND BLOCK\r");
  EXPECT_TRUE(FlashHolds(rig.unit, image));
}

TEST(DialogueTest, AnIncompleteRecordIsAskedForAgainOnceTheLineIsQuiet) {
  AtTransfer rig;
  std::string record = RecordsOf(MakeImage(3, 1)).at(0);
  // The first 100 characters only: the unit must decide from quiet alone that the record will not
  // be finished.
  rig.utility.Send(record.substr(0, 100));
  // 250 ms of quiet after the last byte: not before the fifth tick.
  for (int tick = 0; tick < 4; ++tick) rig.utility.Tick();
  // Four ticks are 200 ms, short of the 250 ms of quiet, so no reply yet; it comes within the next
  // three.
  EXPECT_EQ(rig.utility.Received(), "");
  ASSERT_TRUE(rig.utility.TickUntil("\r", 3));
  EXPECT_EQ(rig.utility.Received(), "RESEND BLOCK\r");
  EXPECT_EQ(rig.unit.Counters().blocksWritten, 0u);
}

TEST(DialogueTest, UploadDoneWithNoRecordsIsThankedAndTheApplicationSumsTheBlankFlash) {
  AtTransfer rig;
  rig.utility.Send("UPLOAD DONE\r");
  ASSERT_TRUE(rig.utility.TickUntil("THANK YOU\r", 5));
  EXPECT_EQ(rig.utility.Received(), "THANK YOU\r");
  EXPECT_EQ(rig.unit.CurrentPhase(), Phase::Restarting);
  // The application listens at 9600; a query sent at the upload rate is noise to it.
  rig.utility.SetRate(9600);
  rig.utility.ClearReceived();
  for (int tick = 0; tick < 60; ++tick) rig.utility.Tick();  // 3 s: the boot takes 2.5 s
  EXPECT_EQ(rig.unit.CurrentPhase(), Phase::Application);
  rig.utility.Send("<0000/FCS?\r");
  ASSERT_TRUE(rig.utility.TickUntil("\n", 20));
  // With nothing uploaded, the sum of the blank flash reports as 0000.
  EXPECT_EQ(rig.utility.Received(), ">0000/FCS=Main:0000\r\n");
}

TEST(DialogueTest, AWholeUploadLandsByteForByteAndTheApplicationReportsItsSum) {
  for (std::uint16_t rate : {38400, 57600}) {
    SCOPED_TRACE(rate);
    Rig rig(Quick(), rate);
    // The unit holds old firmware: the upload must leave none of it.
    rig.unit.Memory().Load(0x100000, std::vector<std::uint8_t>(5000, 0x5A));
    Image image = MakeImage(0, 300, 37);  // scattered over the whole 4 MiB
    rig.PowerOnAndSettle();
    UploadOutcome outcome = RunUpload(rig.utility, {RecordsOf(image)});
    EXPECT_EQ(outcome.ending, "verified");
    EXPECT_EQ(outcome.recordsSent, 300);
    // No resends of either kind at these rates with no faults set.
    EXPECT_EQ(outcome.resendsAsked + outcome.silentResends, 0);
    EXPECT_TRUE(FlashHolds(rig.unit, image));
    EXPECT_NE(outcome.releaseReply.find("SWR="), std::string::npos);
    // The checksum the application reports must equal the image's own sum, shown as four hex
    // digits.
    EXPECT_EQ(outcome.UnitChecksum(), Hex4(ImageSum(image)));
    EXPECT_EQ(rig.unit.Counters().uploadsCompleted, 1u);
    EXPECT_EQ(rig.unit.Counters().handshakes, 1u);
    EXPECT_EQ(rig.unit.Counters().erases, 1u);
    EXPECT_EQ(rig.unit.Counters().blocksWritten, 300u);
    EXPECT_EQ(rig.unit.Counters().queriesAnswered, 2u);
  }
}

TEST(DialogueTest, TheApplicationIgnoresQueriesAtTheUploadRate) {
  AtTransfer rig;
  rig.utility.Send("UPLOAD DONE\r");
  for (int tick = 0; tick < 60; ++tick) rig.utility.Tick();
  ASSERT_EQ(rig.unit.CurrentPhase(), Phase::Application);
  rig.utility.ClearReceived();
  rig.utility.Send("<0000/SWR?\r");  // still at 38400: the unit reads noise and no CR
  for (int tick = 0; tick < 20; ++tick) rig.utility.Tick();
  EXPECT_EQ(rig.utility.Received(), "");
  EXPECT_EQ(rig.unit.Counters().queriesAnswered, 0u);
}

TEST(DialogueTest, BytesSentAtTheWrongRateArriveGarbledBothWays) {
  Rig rig(Quick(), 38400);
  rig.PowerOnAndSettle();
  ASSERT_TRUE(rig.utility.Handshake());
  // The utility's end moves to 57600: its "GO" reaches the loader (at 38400) as noise, no CR in it.
  rig.utility.SetRate(57600);
  rig.utility.Send("GO\r");
  // Ten ticks at the wrong rate: the loader stays in AwaitingGo and sends nothing beyond READY.
  for (int tick = 0; tick < 10; ++tick) rig.utility.Tick();
  EXPECT_EQ(rig.unit.CurrentPhase(), Phase::AwaitingGo);
  EXPECT_EQ(rig.utility.Received(), "READY\r");
  // Back at 38400 a CR ends the noisy line, and the loader says what it thinks of it.
  rig.utility.SetRate(38400);
  rig.utility.Send("\r");
  ASSERT_TRUE(rig.utility.TickUntil("INVALID START\r", 5));
  // Now the unit talks at 38400 while the utility listens at 9600.
  rig.utility.ClearReceived();
  rig.utility.Send("GO\r");
  // One tick at 38400 carries GO in before the utility switches; ERASING... is cleared after the
  // switch.
  rig.utility.Tick();
  rig.utility.SetRate(9600);
  rig.utility.ClearReceived();
  // Forty ticks, 2 s, cover the 1 s erase and both texts that follow.
  for (int tick = 0; tick < 40; ++tick) rig.utility.Tick();
  std::string expected;
  for (char c : std::string("ERASE COMPLETE\rSEND BLOCK\r"))
    expected += static_cast<char>(ReceivedAt(static_cast<std::uint8_t>(c), 38400, 9600));
  EXPECT_EQ(rig.utility.Received(), expected);
  // Guards the comparison: at 9600 the unit's texts must really differ from the plain text.
  EXPECT_NE(expected, "ERASE COMPLETE\rSEND BLOCK\r");
}

TEST(DialogueTest, AfterThankYouTheUnitTalksOnlyAsItsApplication) {
  AtTransfer rig;
  rig.utility.Send("UPLOAD DONE\r");
  for (int tick = 0; tick < 60; ++tick) rig.utility.Tick();
  rig.utility.SetRate(9600);
  rig.utility.ClearReceived();
  // At 9600 the application sees "U" but gives no handshake answer, as only the loader does.
  rig.utility.Send("U");  // the handshake does not reach a loader any more
  for (int tick = 0; tick < 5; ++tick) rig.utility.Tick();
  EXPECT_EQ(rig.utility.Received(), "");
  EXPECT_EQ(rig.unit.CurrentPhase(), Phase::Application);
  // Power cycled, the loader is back.
  rig.link.PowerOff();
  rig.PowerOnAndSettle();
  rig.utility.SetRate(38400);
  // A power cycle brings the loader back, and a handshake at 38400 succeeds at the first try.
  EXPECT_EQ(rig.utility.Handshake(), 1);
}

}  // namespace
}  // namespace vxf::sim::testing
