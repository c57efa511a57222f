// Line errors on the unit's bytes and a pulled serial adapter, as the utility's end of the virtual
// link shows them: the byte that arrives, the error bit, and reads held until the error is cleared.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "UtilityScript.h"
#include "sim/LineModel.h"

namespace vxf::sim::testing {
namespace {

using std::chrono::milliseconds;

std::string Read(VirtualLink& link, int id) {
  std::uint8_t buffer[64];
  int count = link.ReadComm(id, buffer, sizeof buffer);
  return count > 0 ? std::string(buffer, buffer + count) : std::string();
}

TEST(LineErrorTest, AnErrorHoldsEveryReadUntilGetCommErrorClearsIt) {
  struct Case {
    LineErrorKind kind;
    std::uint16_t bits;
    std::string arrives;  // "READY\r" with its third byte hit
  };
  const Case cases[] = {
      {LineErrorKind::Framing, CE_FRAME, "READY\r"},
      {LineErrorKind::Parity, CE_RXPARITY, "READY\r"},
      {LineErrorKind::Overrun, CE_OVERRUN, "REDY\r"},
      {LineErrorKind::Break, CE_BREAK | CE_FRAME, std::string("RE\0DY\r", 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    UnitOptions options;
    options.faults.lineErrors.atPowerUp.reset();
    options.faults.lineErrors.bytes = {{3, c.kind}};
    Rig rig(options);
    rig.PowerOnAndSettle();
    rig.utility.Send("U");
    rig.link.Advance(milliseconds(50));
    EXPECT_EQ(rig.host.Pending(), 1u);  // the bytes are announced as ever
    const int id = rig.utility.Id();
    std::uint8_t byte = 0;
    EXPECT_EQ(rig.link.ReadComm(id, &byte, 1), -1);
    EXPECT_EQ(rig.link.ReadComm(id, &byte, 1), -1);  // the error stays until it is asked for
    COMSTAT status;
    EXPECT_EQ(rig.link.GetCommError(id, &status), c.bits);
    EXPECT_EQ(status.cbInQue, c.arrives.size());  // the failed reads took nothing
    EXPECT_EQ(rig.link.GetCommError(id, nullptr), 0);
    EXPECT_EQ(Read(rig.link, id), c.arrives);
  }
}

TEST(LineErrorTest, ThePowerUpGlitchComesOnceEachTimeThePowerComesOn) {
  struct Case {
    std::optional<LineErrorKind> glitch;
    std::uint16_t bits;
    std::string arrives;
  };
  const Case cases[] = {
      {LineErrorKind::Framing, CE_FRAME, "\xF8"},
      {LineErrorKind::Parity, CE_RXPARITY, "\xF8"},
      {LineErrorKind::Break, CE_BREAK | CE_FRAME, std::string(1, '\0')},
      {LineErrorKind::Overrun, CE_OVERRUN, ""},
      {std::nullopt, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    UnitOptions options;
    options.faults.lineErrors.atPowerUp = c.glitch;
    Rig rig(options);
    for (int powerOn = 0; powerOn < 2; ++powerOn) {
      rig.utility.ClearReceived();
      rig.link.PowerOn();
      for (int tick = 0; tick < 4; ++tick) rig.utility.Tick();
      // The utility's end read, found the error, cleared it and read on.
      EXPECT_EQ(rig.utility.Received(), c.arrives);
      EXPECT_EQ(rig.utility.LineErrors(), c.bits);
      rig.link.PowerOff();
    }
    EXPECT_EQ(rig.unit.BytesFromUnit(), 0u);  // the glitch is not a byte the unit sent
  }
}

TEST(LineErrorTest, WhatArrivesWhileThePortIsClosedIsLostWithItsError) {
  TestHost host;
  UnitOptions options;
  options.faults.lineErrors.bytes = {{2, LineErrorKind::Parity}};
  Unit unit(options);
  VirtualLink link(host, unit);
  link.PowerOn();
  link.Advance(milliseconds(50));  // the glitch, to nobody
  {
    UtilityScript utility(host, link, 38400);
    utility.Send("U");
    link.Advance(WireTime(38400));
  }  // closed with "READY" and its error on the way
  link.Advance(milliseconds(50));
  EXPECT_EQ(unit.BytesFromUnit(), 6u);
  UtilityScript utility(host, link, 38400);
  COMSTAT status;
  EXPECT_EQ(link.GetCommError(utility.Id(), &status), 0);
  EXPECT_EQ(status.cbInQue, 0);
}

TEST(LineErrorTest, NoiseHitsTheSameBytesForTheSameSeed) {
  auto hits = [](LineErrorNoise noise) {
    DirectionFaults clean;
    LineErrorFaults faults;
    faults.noise = noise;
    Transmitter out(clean, faults);
    out.Send(std::string(2000, 'x'), 38400, SimTime{0});
    std::vector<TimedByte> sent;
    out.TakeArrived(kNever, sent);
    std::vector<std::pair<std::size_t, LineErrorKind>> found;
    for (std::size_t i = 0; i < sent.size(); ++i)
      if (sent[i].error) found.emplace_back(i, *sent[i].error);
    EXPECT_EQ(sent.size(), 2000u);  // an overrun's byte is lost at the far end, not here
    return found;
  };
  const auto first = hits({0.05, 7});
  EXPECT_EQ(hits({0.05, 7}), first);
  EXPECT_NE(hits({0.05, 8}), first);
  EXPECT_GT(first.size(), 50u);  // some 100 of 2000
  EXPECT_LT(first.size(), 150u);
  std::set<LineErrorKind> kinds;
  for (const auto& hit : first) kinds.insert(hit.second);
  EXPECT_EQ(kinds, (std::set<LineErrorKind>{LineErrorKind::Framing, LineErrorKind::Overrun, LineErrorKind::Parity}));
}

TEST(AdapterTest, APulledAdapterKillsTheOpenPortUntilItIsClosed) {
  Rig rig;
  rig.PowerOnAndSettle();
  const int id = rig.utility.Id();
  rig.utility.Send("U");
  rig.link.PullAdapter();
  EXPECT_FALSE(rig.link.AdapterPresent());
  EXPECT_EQ(rig.host.Pending(), 1u);  // as a hang-up wakes the reader
  rig.link.Advance(milliseconds(50));
  EXPECT_EQ(rig.unit.BytesFromUtility(), 0u);  // the "U" went with the adapter

  auto expectDead = [&] {
    std::uint8_t byte = 'U';
    EXPECT_EQ(rig.link.ReadComm(id, &byte, 1), -1);
    EXPECT_EQ(rig.link.WriteComm(id, &byte, 1), -1);
    COMSTAT status{0, 7, 7};
    EXPECT_EQ(rig.link.GetCommError(id, &status), CE_IOE);
    EXPECT_EQ(status.cbInQue, 0);
    EXPECT_EQ(status.cbOutQue, 0);
    EXPECT_EQ(rig.link.GetCommError(id, nullptr), CE_IOE);  // it stays
    EXPECT_EQ(rig.link.FlushComm(id, 1), 0);
  };
  expectDead();
  rig.host.ProcessMessages();
  EXPECT_EQ(rig.utility.LineErrors(), CE_IOE);                // the reader found out
  EXPECT_EQ(rig.link.OpenComm("COM1", 1024, 1024), IE_OPEN);  // the dead port is still open

  rig.link.PlugAdapterBack();
  expectDead();  // a port opened before the pull stays dead
  EXPECT_EQ(rig.link.CloseComm(id), 0);
  UtilityScript again(rig.host, rig.link, 38400);
  EXPECT_GE(again.Id(), 0);
  EXPECT_TRUE(again.Handshake(5).has_value());
}

TEST(AdapterTest, APortDoesNotOpenWhileItsAdapterIsOut) {
  TestHost host;
  Unit unit;
  VirtualLink link(host, unit);
  link.PullAdapter();
  EXPECT_EQ(link.OpenComm("COM1", 1024, 1024), IE_HARDWARE);
  EXPECT_EQ(link.LastErrorText(), "COM1: the serial adapter is not there (unplugged?)");
  EXPECT_FALSE(link.IsOpen());
  link.PlugAdapterBack();
  EXPECT_GE(link.OpenComm("COM1", 1024, 1024), 0);
  EXPECT_EQ(link.LastErrorText(), "");
}

TEST(AdapterTest, TheUnitsFaultPullsTheAdapterOnceItsBlocksAreProgrammed) {
  UnitOptions options;
  options.timings.erase = milliseconds(100);
  options.faults.adapterPull = AdapterPull{2, milliseconds(10000)};
  Rig rig(options);
  rig.PowerOnAndSettle();
  UploadPlan plan{RecordsOf(MakeImage(5, 4))};
  plan.silenceTicks = 4;
  plan.maxRequests = 6;
  EXPECT_EQ(RunUpload(rig.utility, plan).ending, "transfer did not end");
  EXPECT_FALSE(rig.link.AdapterPresent());
  EXPECT_EQ(rig.unit.Counters().adapterPulls, 1u);
  EXPECT_EQ(rig.unit.Counters().blocksWritten, 2u);
  EXPECT_EQ(rig.unit.CurrentPhase(), Phase::Transfer);  // the unit runs on, hearing nothing
  EXPECT_EQ(rig.link.GetCommError(rig.utility.Id(), nullptr), CE_IOE);
  rig.link.Advance(milliseconds(10000));
  EXPECT_TRUE(rig.link.AdapterPresent());
  EXPECT_EQ(rig.unit.Counters().adapterPulls, 1u);
}

}  // namespace
}  // namespace vxf::sim::testing
