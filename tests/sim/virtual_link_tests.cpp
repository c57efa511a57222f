// The virtual link as a comm driver: ports, line settings, queues, wire time, and notifications
// that come only through the host's message loop.
#include <gtest/gtest.h>

#include <algorithm>

#include "UtilityScript.h"
#include "sim/LineModel.h"

namespace vxf::sim::testing {
namespace {

using std::chrono::milliseconds;

TEST(VirtualLinkTest, OnlyThePortTheUnitIsOnOpens) {
  struct Case {
    int unitPort;
    const char* name;
    int result;
  };
  const Case cases[] = {
      {1, "COM1", 0}, {3, "COM3", 0}, {1, "COM2", IE_HARDWARE}, {3, "COM1", IE_HARDWARE}, {1, "COM10", IE_HARDWARE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestHost host;
    Unit unit;
    VirtualLink link(host, unit, c.unitPort);
    EXPECT_EQ(link.OpenComm(c.name, 1024, 1024), c.result);
    if (c.result < 0) {
      EXPECT_NE(link.LastErrorText().find(c.name), std::string::npos);
      EXPECT_NE(link.LastErrorText().find("COM" + std::to_string(c.unitPort)), std::string::npos);
      EXPECT_FALSE(link.IsOpen());
    } else {
      EXPECT_EQ(link.LastErrorText(), "");
      EXPECT_EQ(link.LineRate(), 9600u);
    }
  }
}

TEST(VirtualLinkTest, TheDriverRefusesWhatItCannotDo) {
  TestHost host;
  Unit unit;
  VirtualLink link(host, unit);
  int id = link.OpenComm("COM1", 1024, 1024);
  ASSERT_GE(id, 0);
  EXPECT_EQ(link.OpenComm("COM1", 1024, 1024), IE_OPEN);
  DCB dcb;
  dcb.Id = static_cast<std::uint8_t>(id);
  dcb.ByteSize = 8;
  struct Case {
    std::uint16_t rate;
    std::uint8_t byteSize;
    int result;
    std::uint32_t lineRate;
  };
  for (const Case& c : {Case{38400, 8, 0, 38400}, Case{1234, 8, IE_BAUDRATE, 38400}, Case{57600, 9, IE_BYTESIZE, 38400},
                        Case{57600, 8, 0, 57600}}) {
    SCOPED_TRACE(c.rate);
    dcb.BaudRate = c.rate;
    dcb.ByteSize = c.byteSize;
    EXPECT_EQ(link.SetCommState(dcb), c.result);
    EXPECT_EQ(link.LineRate(), c.lineRate);
    EXPECT_EQ(link.LastErrorText().empty(), c.result == 0);
  }
  std::uint8_t byte = 0;
  EXPECT_EQ(link.CloseComm(id), 0);
  EXPECT_EQ(link.ReadComm(id, &byte, 1), IE_NOPEN);
  EXPECT_EQ(link.WriteComm(id, &byte, 1), IE_NOPEN);
  EXPECT_EQ(link.CloseComm(id), IE_NOPEN);
}

TEST(VirtualLinkTest, TheUtilitysBytesReachTheUnitAfterTheirWireTime) {
  for (std::uint16_t rate : {9600, 57600}) {
    SCOPED_TRACE(rate);
    TestHost host;
    Unit unit;
    VirtualLink link(host, unit);
    UtilityScript utility(host, link, rate);
    utility.Send("0123456789");
    COMSTAT status;
    link.GetCommError(utility.Id(), &status);
    EXPECT_EQ(status.cbOutQue, 10);
    link.Advance(WireTime(rate) * 10 - SimTime{1});
    EXPECT_EQ(unit.BytesFromUtility(), 9u);
    link.GetCommError(utility.Id(), &status);
    EXPECT_EQ(status.cbOutQue, 1);
    link.Advance(SimTime{1});
    EXPECT_EQ(unit.BytesFromUtility(), 10u);
    link.GetCommError(utility.Id(), &status);
    EXPECT_EQ(status.cbOutQue, 0);
  }
}

TEST(VirtualLinkTest, FlushingTheTransmitQueueKeepsBytesOffTheLine) {
  TestHost host;
  Unit unit;
  VirtualLink link(host, unit);
  UtilityScript utility(host, link, 38400);
  utility.Send("GO\r");
  link.FlushComm(utility.Id(), 0);
  link.Advance(milliseconds(10));
  EXPECT_EQ(unit.BytesFromUtility(), 0u);
}

TEST(VirtualLinkTest, NotificationsComeOnlyThroughTheMessageLoop) {
  TestHost host;
  Unit unit;
  VirtualLink link(host, unit);
  link.PowerOn();
  link.Advance(milliseconds(50));  // the glitch of the power coming on finds the port closed
  UtilityScript utility(host, link, 38400);
  utility.Send("U");
  EXPECT_EQ(utility.NotificationsHandled(), 0);
  link.Advance(milliseconds(50));  // "READY" and CR arrive: six bytes, one message posted
  EXPECT_EQ(utility.NotificationsHandled(), 0);
  EXPECT_EQ(utility.Received(), "");
  EXPECT_EQ(host.Pending(), 1u);
  COMSTAT status;
  link.GetCommError(utility.Id(), &status);
  EXPECT_EQ(status.cbInQue, 6);
  // The transmit queue running empty and the six bytes of "READY" all ride on one message.
  EXPECT_EQ(link.NotificationsPosted(), 1u);
  EXPECT_EQ(unit.BytesFromUnit(), 6u);
  host.ProcessMessages();
  EXPECT_EQ(utility.NotificationsHandled(), 1);
  EXPECT_EQ(utility.Received(), "READY\r");
}

TEST(VirtualLinkTest, TheUnitCanBeSwitchedOnLater) {
  Rig rig;
  rig.link.PowerOnAfter(milliseconds(200));
  // "U" at 0, 50, ... ms; power at 200 ms, the loader listens at 220 ms: the sixth "U" (250 ms).
  EXPECT_EQ(rig.utility.Handshake(), 6);
}

TEST(VirtualLinkTest, AMessageLeftInTheQueueAfterTheLinkIsGoneDoesNothing) {
  TestHost host;
  Unit unit;
  int notified = 0;
  struct Counter : CommNotifyTarget {
    explicit Counter(int& n) : n(n) {}
    void CommNotify(int, std::uint16_t) override { ++n; }
    int& n;
  } counter(notified);
  {
    VirtualLink link(host, unit);
    int id = link.OpenComm("COM1", 1024, 1024);
    link.SetCommEventMask(id, EV_RXCHAR | EV_TXEMPTY);
    link.EnableCommNotification(id, &counter, -1, -1);
    std::uint8_t u = 'U';
    link.WriteComm(id, &u, 1);
    link.Advance(milliseconds(5));  // the transmit queue empties: a message is posted
    EXPECT_EQ(host.Pending(), 1u);
  }
  host.ProcessMessages();
  EXPECT_EQ(notified, 0);
}

TEST(VirtualLinkTest, AFullReceiveQueueLosesBytesAndReportsAnOverrun) {
  TestHost host;
  Unit unit;
  VirtualLink link(host, unit);
  link.PowerOn();
  link.Advance(milliseconds(50));
  int id = link.OpenComm("COM1", 4, 1024);
  DCB dcb;
  dcb.Id = static_cast<std::uint8_t>(id);
  dcb.BaudRate = 38400;
  dcb.ByteSize = 8;
  link.SetCommState(dcb);
  std::uint8_t u = 'U';
  link.WriteComm(id, &u, 1);
  link.Advance(milliseconds(50));
  std::uint8_t buffer[16];
  EXPECT_EQ(link.ReadComm(id, buffer, 16), -1);  // nothing until the error is cleared
  COMSTAT status;
  EXPECT_EQ(link.GetCommError(id, &status), CE_RXOVER);
  EXPECT_EQ(status.cbInQue, 4);
  EXPECT_EQ(link.GetCommError(id, &status), 0);
  ASSERT_EQ(link.ReadComm(id, buffer, 16), 4);
  EXPECT_EQ(std::string(buffer, buffer + 4), "READ");
}

TEST(VirtualLinkTest, TheUnitsAnswersAreLostWhileThePortIsClosed) {
  TestHost host;
  Unit unit;
  VirtualLink link(host, unit);
  link.PowerOn();
  link.Advance(milliseconds(50));
  {
    UtilityScript utility(host, link, 38400);
    utility.Send("U");
  }  // closed before the "U" has gone out: closing takes it off the line
  link.Advance(milliseconds(50));
  EXPECT_EQ(unit.BytesFromUtility(), 0u);
  UtilityScript utility(host, link, 38400);
  utility.Send("U");
  link.Advance(WireTime(38400));  // the "U" is in, "READY" on its way
  link.CloseComm(utility.Id());
  link.Advance(milliseconds(50));
  int id = link.OpenComm("COM1", 1024, 1024);
  COMSTAT status;
  link.GetCommError(id, &status);
  EXPECT_EQ(status.cbInQue, 0);
  EXPECT_EQ(unit.CurrentPhase(), Phase::AwaitingGo);
}

TEST(VirtualLinkTest, TheOperatorStandInSwitchesTheUnitOnWhenTheUtilityCalls) {
  UnitOptions options;
  options.powerUpOnHandshake = milliseconds(300);
  options.timings.erase = milliseconds(100);
  Rig rig(options);
  EXPECT_FALSE(rig.unit.Powered());
  // "U" at 0, 50, ... ms; power at 300 ms, the loader listens at 320 ms: the eighth "U" (350 ms).
  UploadOutcome outcome = RunUpload(rig.utility, {RecordsOf(MakeImage(5, 2))});
  EXPECT_EQ(outcome.ending, "verified");
  EXPECT_EQ(outcome.handshakes, 8);
  // A new handshake finds the application running: the operator switches the unit off and on.
  ASSERT_EQ(rig.unit.CurrentPhase(), Phase::Application);
  rig.utility.SetRate(38400);
  rig.utility.ClearReceived();
  EXPECT_EQ(rig.utility.Handshake(), 8);
}

TEST(VirtualLinkTest, TheOperatorStandInRestartsAHaltedUnitButNotABusyOne) {
  UnitOptions options;
  options.powerUpOnHandshake = milliseconds(300);
  options.timings.erase = milliseconds(100);
  options.faults.failAfterBlocks = 1;
  Rig rig(options);
  Image image = MakeImage(5, 3);
  std::fill_n(image.begin() + 0x1000, 128, std::uint8_t{0x55});  // a record full of handshake bytes
  const auto records = RecordsOf(image);
  EXPECT_EQ(RunUpload(rig.utility, {records}).ending, "UPLOAD FAILED");
  rig.unit.Options().faults.failAfterBlocks.reset();
  rig.utility.ClearReceived();
  UploadOutcome repeat = RunUpload(rig.utility, {records});
  EXPECT_EQ(repeat.ending, "verified");
  EXPECT_EQ(repeat.handshakes, 8);                // the halted unit was switched off and on
  EXPECT_EQ(rig.unit.Counters().handshakes, 2u);  // and not again for the record of "U"
  EXPECT_EQ(rig.unit.Memory().At(0x1000), 0x55);
}

}  // namespace
}  // namespace vxf::sim::testing
