// Bytes both ways through a real terminal, with received data and a drained transmit queue
// reported through the message loop, as the serial component receives them.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "PseudoTerminal.h"
#include "platform/PosixCommDriver.h"

namespace vxf {
namespace {

using testing::PseudoTerminal;
using testing::RunLoopUntil;

// Both events the tests ask for. Open sets them as the port's mask, and Receiver passes the same
// set to GetCommEventMask, so a test that narrows the mask changes what a notification can report.
constexpr std::uint16_t kEvents = EV_RXCHAR | EV_TXEMPTY;

// Handles notifications the way the serial component does: asks which events occurred and, on
// received data, reads one chunk of at most 255 bytes.
class Receiver : public CommNotifyTarget {
 public:
  // Holds a reference to the driver, so the receiver must not outlive it. The fixture declares
  // receiver_ after driver_, which builds it later and destroys it first.
  explicit Receiver(CommDriver& driver) : driver_(driver) {}

  // Counts every call and records the id before asking for events, so a notification that carries
  // no event still shows up in notifications. Reading and the then hook follow in that order.
  void CommNotify(int id, std::uint16_t code) override {
    ++notifications;
    EXPECT_EQ(code, CN_EVENT);
    notifiedId = id;
    // Whatever GetCommEventMask returns decides this call's work. TXEMPTY and RXCHAR are checked
    // separately, so one notification can count a drained queue and also read data.
    std::uint16_t events = driver_.GetCommEventMask(id, kEvents);
    if (events & EV_TXEMPTY) ++transmitEmpty;
    // With reads false, the data stays queued.
    // ATargetThatTakesNothingIsToldAgainOnlyAfterItsNextCall relies on this to check that no
    // further notification comes until the port is called again.
    if ((events & EV_RXCHAR) && reads) {
      std::uint8_t chunk[255];
      // A negative count is a failed read, and zero adds nothing. One chunk of at most 255 bytes
      // per notification means a large transfer needs many notifications.
      int count = driver_.ReadComm(id, chunk, sizeof chunk);
      if (count > 0)
        received.append(reinterpret_cast<const char*>(chunk), static_cast<std::size_t>(count));
      else if (count < 0)
        ++failedReads;
    }
    // Runs after the read, so a hook that closes the port, as in
    // ATargetMayCloseThePortWhileBeingTold, still sees the received bytes first.
    if (then) then();
  }

  bool reads = true;
  std::function<void()> then;
  // Public counters that tests read directly and, in the line-error test, reset between cases.
  int notifications = 0, transmitEmpty = 0, failedReads = 0, notifiedId = -1;
  std::string received;

 private:
  CommDriver& driver_;
};

// Byte i is (i*7 + seed + i/251) & 0xFF. For example, with seed 1: i=0 gives 1, i=1 gives 8, i=251
// gives (1757+1+1)&0xFF = 223. The i/251 term keeps the sequence from repeating every 256 bytes,
// and the seed makes chunks differ, so lost or reordered chunks show.
std::string Pattern(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + seed + i / 251) & 0xFF);
  return bytes;
}

class PosixCommDriverTransfer : public ::testing::Test {
 protected:
  // Expects COM3 to open as id_. The mask is set before notifications are enabled, so the first
  // notification already reports both events.
  void Open(std::uint16_t txQueueSize = 1024) {
    ASSERT_EQ(driver_.OpenComm("COM3", 1024, txQueueSize), id_) << driver_.LastErrorText();
    driver_.SetCommEventMask(id_, kEvents);
    ASSERT_TRUE(driver_.EnableCommNotification(id_, &receiver_, -1, -1));
  }
  int Write(const std::string& bytes) {
    return driver_.WriteComm(id_, reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
  }
  // Writes chunks until the transmit queue refuses part of one; returns what was accepted.
  std::string FillTransmitQueue() {
    std::string accepted;
    // At most 1000 chunks of 512 bytes. The loop stops at the first chunk taken only partly or not
    // at all. std::max turns a refused write into zero bytes, so accepted holds exactly the prefix
    // the driver took, in order.
    for (unsigned chunk = 0; chunk < 1000; ++chunk) {
      std::string bytes = Pattern(512, chunk);
      int count = Write(bytes);
      EXPECT_GE(count, 0);
      accepted += bytes.substr(0, static_cast<std::size_t>(std::max(count, 0)));
      if (count < 512) break;
    }
    return accepted;
  }
  // GetCommError returns the error bits and fills the status. Fetching also consumes bits that are
  // reported once, such as CE_TXFULL and the line errors, so even a Status() that ignores errors
  // clears them.
  COMSTAT Status(int* errors = nullptr) {
    COMSTAT status;
    int result = driver_.GetCommError(id_, &status);
    if (errors != nullptr) *errors = result;
    return status;
  }

  // Member order matters: pty_ and loop_ must exist before driver_, which is built from both. id_
  // 2 is the id COM3 opens as.
  const int id_ = 2;
  PseudoTerminal pty_{3};
  PollLoop loop_;
  PosixCommDriver driver_{loop_, pty_.portMap()};
  Receiver receiver_{driver_};
};

TEST_F(PosixCommDriverTransfer, ReceivedBytesAreAnnouncedThroughTheLoop) {
  Open();
  pty_.WriteMaster("SEND BLOCK\r");
  // Nothing may be delivered from inside WriteMaster. Notifications come only while the loop
  // processes messages.
  EXPECT_EQ(receiver_.notifications, 0) << "told outside the loop";
  EXPECT_TRUE(RunLoopUntil(loop_, [&] { return receiver_.received == "SEND BLOCK\r"; })) << receiver_.received;
  EXPECT_EQ(receiver_.notifiedId, id_);
  EXPECT_EQ(receiver_.failedReads, 0);
}

TEST_F(PosixCommDriverTransfer, DataLeftInTheQueueIsAnnouncedAgainUntilAllIsRead) {
  Open();
  // Far more than one chunk per notification, so most of it is announced while left queued.
  const std::string sent = Pattern(20000, 1);
  pty_.WriteMaster(sent, &loop_);
  EXPECT_TRUE(RunLoopUntil(loop_, [&] { return receiver_.received.size() >= sent.size(); }));
  EXPECT_EQ(receiver_.received, sent);
  // 20000 bytes read 255 at a time take at least 79 reads. Each read follows a notification, so
  // the integer bound 20000/255 = 78 holds.
  EXPECT_GE(receiver_.notifications, 20000 / 255);
}

TEST_F(PosixCommDriverTransfer, WrittenBytesReachTheOtherEnd) {
  Open();
  // The length is given explicitly because the literal holds an embedded zero byte. The bytes 0
  // and 0xFF must pass through unchanged.
  EXPECT_EQ(Write(std::string("AT\0\xFF\r", 5)), 5);
  EXPECT_EQ(pty_.ReadMaster(loop_, 5), std::string("AT\0\xFF\r", 5));
}

TEST_F(PosixCommDriverTransfer, BytesTheDeviceCannotTakeYetAreHeldAndSentWhenItCan) {
  Open(1024);
  const std::string accepted = FillTransmitQueue();
  int errors = 0;
  COMSTAT status = Status(&errors);
  EXPECT_TRUE(errors & PosixCommDriver::CE_TXFULL) << errors;
  // Bytes held by the driver beyond what the device took count in cbOutQue, so a 1024-byte queue
  // reports at least 1024.
  EXPECT_GE(status.cbOutQue, 1024) << "the held bytes count as queued";
  // Nothing accepted is lost or reordered once the other end reads.
  std::string arrived = pty_.ReadMaster(loop_, accepted.size());
  EXPECT_EQ(arrived.size(), accepted.size());
  EXPECT_TRUE(arrived == accepted) << "the bytes differ";
  // Once the master has read everything, nothing is held any more, and the drain has produced at
  // least one TXEMPTY notification.
  EXPECT_EQ(Status().cbOutQue, 0);
  EXPECT_GE(receiver_.transmitEmpty, 1);
  EXPECT_EQ(Status(&errors).cbOutQue, 0);
  EXPECT_EQ(errors, 0) << "the full queue was reported once";
}

TEST_F(PosixCommDriverTransfer, TransmitEmptyIsAnnouncedOnlyWhenAskedFor) {
  Open();
  // EV_TXEMPTY is left out, so the write below must stay silent. Three loop passes give any queued
  // notification the chance to appear.
  driver_.SetCommEventMask(id_, EV_RXCHAR);
  ASSERT_EQ(Write("x"), 1);
  for (int pass = 0; pass < 3; ++pass) loop_.ProcessMessages();
  EXPECT_EQ(receiver_.transmitEmpty, 0);
  EXPECT_EQ(receiver_.notifications, 0);

  driver_.SetCommEventMask(id_, kEvents);
  ASSERT_EQ(Write("y"), 1);
  EXPECT_EQ(receiver_.transmitEmpty, 0) << "told inside WriteComm";
  EXPECT_TRUE(RunLoopUntil(loop_, [&] { return receiver_.transmitEmpty == 1; }));
  // Further passes check that the drained queue is announced exactly once, not on every pass.
  for (int pass = 0; pass < 3; ++pass) loop_.ProcessMessages();
  EXPECT_EQ(receiver_.transmitEmpty, 1);
  EXPECT_EQ(pty_.ReadMaster(loop_, 2), "xy");
}

TEST_F(PosixCommDriverTransfer, FlushingTheReceiveQueueDiscardsWhatArrived) {
  // Opened without Open, so no target is enabled and the received bytes stay in the queue for
  // FlushComm to discard.
  ASSERT_EQ(driver_.OpenComm("COM3", 1024, 1024), id_);
  pty_.WriteMaster("stale");
  ASSERT_TRUE(RunLoopUntil(
      loop_, [&] { return Status().cbInQue == 5; }, 20));
  EXPECT_EQ(driver_.FlushComm(id_, 1), 0);
  EXPECT_EQ(Status().cbInQue, 0);
  std::uint8_t byte = 0;
  // An empty queue reads as 0, not as an error.
  EXPECT_EQ(driver_.ReadComm(id_, &byte, 1), 0);
  pty_.WriteMaster("F");
  ASSERT_TRUE(RunLoopUntil(
      loop_, [&] { return Status().cbInQue == 1; }, 20));
  EXPECT_EQ(driver_.ReadComm(id_, &byte, 1), 1);
  EXPECT_EQ(byte, 'F');
}

TEST_F(PosixCommDriverTransfer, FlushingTheTransmitQueueDiscardsTheHeldBytes) {
  Open(1024);
  const std::string accepted = FillTransmitQueue();
  ASSERT_GE(Status().cbOutQue, 1024);
  EXPECT_EQ(driver_.FlushComm(id_, 0), 0);
  EXPECT_EQ(Status().cbOutQue, 0);
  ASSERT_EQ(Write("END"), 3);
  std::string arrived = pty_.ReadMaster(loop_, accepted.size() + 3, 4);
  // At least 1024 of the accepted bytes must never arrive. For example, if 5000 were accepted, at
  // most 3979 may arrive, the last three being END.
  EXPECT_LE(arrived.size() + 1024, accepted.size() + 3) << "held bytes were sent after the flush";
  ASSERT_GE(arrived.size(), 3u);
  EXPECT_EQ(arrived.substr(arrived.size() - 3), "END");
}

TEST_F(PosixCommDriverTransfer, TheOtherEndClosingFailsReadsAndStopsTheNotifications) {
  // Runs once with a target that reads and once with one that ignores the data. Both must stop
  // notifying after the hang-up.
  for (bool targetReads : {true, false}) {
    SCOPED_TRACE(targetReads ? "the target reads" : "the target ignores the data");
    PseudoTerminal pty(3);
    PollLoop loop;
    PosixCommDriver driver(loop, pty.portMap());
    Receiver receiver(driver);
    receiver.reads = targetReads;
    ASSERT_EQ(driver.OpenComm("COM3", 1024, 1024), id_);
    driver.SetCommEventMask(id_, kEvents);
    driver.EnableCommNotification(id_, &receiver, -1, -1);
    pty.CloseMaster();
    EXPECT_TRUE(RunLoopUntil(loop, [&] { return receiver.notifications > 0; }));
    // Only a reading target sees the failure, and only once, because the descriptor is dropped
    // from the loop after it.
    EXPECT_EQ(receiver.failedReads, targetReads ? 1 : 0);
    // No spinning: the descriptor is no longer watched, so the loop has nothing left to do.
    EXPECT_EQ(loop.WatchedCount(), 0);
    for (int pass = 0; pass < 3; ++pass) EXPECT_EQ(loop.ProcessMessages(), 0);
    const int notifications = receiver.notifications;
    std::uint8_t byte = 0;
    EXPECT_LT(driver.ReadComm(id_, &byte, 1), 0);
    EXPECT_LT(driver.WriteComm(id_, &byte, 1), 0);
    // Unlike the line errors, CE_IOE does not clear when fetched, so it is read twice here.
    EXPECT_TRUE(driver.GetCommError(id_, nullptr) & PosixCommDriver::CE_IOE);
    // Still reported: the line does not come back by itself.
    EXPECT_TRUE(driver.GetCommError(id_, nullptr) & PosixCommDriver::CE_IOE);
    EXPECT_EQ(loop.ProcessMessages(), 0);
    EXPECT_EQ(receiver.notifications, notifications);
    // Closing a failed port still succeeds and frees the id.
    EXPECT_EQ(driver.CloseComm(id_), 0);
  }
}

// A device that keeps the kernel's error counters (a real UART, a USB adapter): a framing error
// stops reading until the error is fetched, and reading then goes on with what arrived.
TEST(PosixCommDriverLineErrors, AReadFailsWhileAnErrorIsPendingAndGoesOnOnceItIsCleared) {
  PseudoTerminal pty(3);
  PollLoop loop;
  PosixCommDriver driver(loop, pty.portMap());
  LineErrorCounts counts;
  // The counter is called with the port's id and returns the current counts each time. Bumping a
  // field before writing is therefore how each case makes an error appear.
  driver.SetLineErrorCounter([&](int) { return std::optional<LineErrorCounts>(counts); });
  Receiver receiver(driver);
  const int id = 2;
  ASSERT_EQ(driver.OpenComm("COM3", 1024, 1024), id) << driver.LastErrorText();
  driver.SetCommEventMask(id, kEvents);
  driver.EnableCommNotification(id, &receiver, -1, -1);

  struct Case {
    const char* name;
    void (*hit)(LineErrorCounts&);
    std::uint16_t bits;
  };
  const Case cases[] = {
      {"framing", [](LineErrorCounts& c) { ++c.frame; }, CE_FRAME},
      {"overrun", [](LineErrorCounts& c) { ++c.overrun; }, CE_OVERRUN},
      {"parity", [](LineErrorCounts& c) { ++c.parity; }, CE_RXPARITY},
      {"framing and parity", [](LineErrorCounts& c) { ++c.frame, ++c.parity; }, CE_FRAME | CE_RXPARITY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    receiver.received.clear();
    receiver.failedReads = 0;
    c.hit(counts);
    // Seven bytes, which matches the cbInQue of 7 checked below.
    pty.WriteMaster("\xF8READY\r");
    ASSERT_TRUE(RunLoopUntil(loop, [&] { return receiver.failedReads == 1; }));
    EXPECT_EQ(receiver.received, "") << "nothing is taken while the error is pending";
    // Stays refused: the error is not cleared by reading.
    std::uint8_t byte = 0;
    EXPECT_EQ(driver.ReadComm(id, &byte, 1), -1);
    COMSTAT status;
    EXPECT_EQ(driver.GetCommError(id, &status), c.bits);
    EXPECT_EQ(status.cbInQue, 7) << "the bytes wait in the queue";
    EXPECT_EQ(driver.GetCommError(id, nullptr), 0) << "fetching the error clears it";
    // After the fetch, all seven bytes are delivered, including the byte that came with the error.
    EXPECT_TRUE(RunLoopUntil(loop, [&] { return receiver.received == "\xF8READY\r"; })) << receiver.received;
  }
}

TEST_F(PosixCommDriverTransfer, ATargetThatTakesNothingIsToldAgainOnlyAfterItsNextCall) {
  Open();
  receiver_.reads = false;
  pty_.WriteMaster("ab");
  ASSERT_TRUE(RunLoopUntil(loop_, [&] { return receiver_.notifications == 1; }));
  for (int pass = 0; pass < 3; ++pass) EXPECT_EQ(loop_.ProcessMessages(), 0);
  EXPECT_EQ(receiver_.notifications, 1);
  // The data was kept; a call for the port brings the notifications back.
  EXPECT_EQ(Status().cbInQue, 2);
  receiver_.reads = true;
  EXPECT_TRUE(RunLoopUntil(loop_, [&] { return receiver_.received == "ab"; }));
  EXPECT_EQ(receiver_.notifications, 2);
}

TEST_F(PosixCommDriverTransfer, ATargetMayCloseThePortWhileBeingTold) {
  Open();
  receiver_.then = [&] { EXPECT_EQ(driver_.CloseComm(id_), 0); };
  pty_.WriteMaster("bye");
  ASSERT_TRUE(RunLoopUntil(loop_, [&] { return receiver_.notifications == 1; }));
  EXPECT_EQ(receiver_.received, "bye");
  EXPECT_EQ(loop_.WatchedCount(), 0);
  EXPECT_EQ(loop_.ProcessMessages(), 0);
}

TEST_F(PosixCommDriverTransfer, WithoutATargetNothingIsAnnouncedAndReadsStillWork) {
  Open();
  // A null target stops the loop from watching the descriptor. Bytes still reach the queue, seen
  // here through Status polled inside RunLoopUntil.
  driver_.EnableCommNotification(id_, nullptr, 0, 0);
  EXPECT_EQ(loop_.WatchedCount(), 0);
  pty_.WriteMaster("q");
  ASSERT_TRUE(RunLoopUntil(
      loop_, [&] { return Status().cbInQue == 1; }, 20));
  EXPECT_EQ(receiver_.notifications, 0);
  std::uint8_t byte = 0;
  EXPECT_EQ(driver_.ReadComm(id_, &byte, 1), 1);
  EXPECT_EQ(byte, 'q');
}

TEST_F(PosixCommDriverTransfer, CallsForAPortThatIsNotOpenAreRefused) {
  Open();
  std::uint8_t byte = 'z';
  COMSTAT status;
  // Only id 2 is open. 0 and 8 are the ids of COM1 and COM9, 9 is COM10's, and 255 is the one a
  // device opened by its path takes.
  for (int id : {-1, 0, 8, 9, 255}) {
    SCOPED_TRACE(id);
    EXPECT_LT(driver_.ReadComm(id, &byte, 1), 0);
    EXPECT_LT(driver_.WriteComm(id, &byte, 1), 0);
    EXPECT_LT(driver_.FlushComm(id, 0), 0);
    EXPECT_LT(driver_.GetCommError(id, &status), 0);
    EXPECT_LT(driver_.CloseComm(id), 0);
    EXPECT_FALSE(driver_.EnableCommNotification(id, &receiver_, -1, -1));
    driver_.SetCommEventMask(id, kEvents);
    // An id that is not open reports no events, even right after a mask was set for it.
    EXPECT_EQ(driver_.GetCommEventMask(id, kEvents), 0);
  }
  // The flush selector is 0 for the transmit queue and 1 for the receive queue. The value 2 is
  // refused even on the open port.
  EXPECT_LT(driver_.FlushComm(id_, 2), 0);
  // The open port was not disturbed.
  EXPECT_EQ(Write("ok"), 2);
  EXPECT_EQ(pty_.ReadMaster(loop_, 2), "ok");
}

}  // namespace
}  // namespace vxf
