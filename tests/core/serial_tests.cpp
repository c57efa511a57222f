// TSerial against a scripted driver: the control block, reopening, framing, reads and errors.
#include <gtest/gtest.h>

#include "serial/Serial.h"
#include "support/FakeCommDriver.h"
#include "support/FakeHost.h"

namespace vxf::testing {
namespace {

// Members are built in declaration order. host must come before driver, and driver before serial,
// because each later member takes the earlier ones by reference.
class SerialTest : public ::testing::Test {
 protected:
  FakeHost host;
  FakeCommDriver driver{host};
  TSerial serial{driver, host};

  // Setting the rate while the port is closed only stores it. Clearing the log afterwards leaves
  // only the driver calls made by the test itself.
  void OpenAt(std::uint16_t rate) {
    serial.SetBaudrate(rate);
    serial.SetOpen(true);
    ASSERT_TRUE(serial.Open());
    driver.log.clear();
  }
  // Delivers bytes and runs the notification as the message loop would.
  void Arrive(std::string_view bytes) {
    driver.Receive(bytes);
    host.ProcessMessages();
  }
};

TEST_F(SerialTest, ControlBlockOfTheMainWindowsPort) {
  serial.SetDataBits(d8bit);
  serial.SetCheckParity(false);
  OpenAt(38400);
  const DCB& dcb = driver.lastDcb;
  // 0x9600 is 38400 in hex.
  EXPECT_EQ(dcb.BaudRate, 0x9600);
  EXPECT_EQ(dcb.ByteSize, 8);
  EXPECT_EQ(dcb.Parity, NOPARITY);
  EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
  EXPECT_EQ(dcb.Flags, 0x0001);
  EXPECT_EQ(dcb.XonLim, 341);
  EXPECT_EQ(dcb.XoffLim, 341);
  EXPECT_EQ(dcb.XonChar, 0x11);
  EXPECT_EQ(dcb.XoffChar, 0x13);
  EXPECT_EQ(dcb.PeChar, '?');
  EXPECT_EQ(dcb.CtsTimeout, 0);
  EXPECT_EQ(driver.openName, "COM1");
  EXPECT_EQ(driver.rxQueueSize, 1024);
}

// The flag values combine as follows. Parity checking adds 0x0004, as 0x0001 becomes 0x0005 and
// 0x4009 becomes 0x400D. RTS/CTS adds 0x4008, DTR/DSR adds 0x2010 and XON/XOFF adds 0x0300. Only
// RTS/CTS sets both timeouts, to 10000.
TEST_F(SerialTest, ControlBlockFlagsFollowFlowModeAndParityChecking) {
  struct Case {
    eFlowControl flow;
    bool checkParity;
    std::uint16_t flags, timeouts;
  };
  const Case cases[] = {
      {fcNone, true, 0x0005, 0},     {fcRTS_CTS, false, 0x4009, 10000}, {fcRTS_CTS, true, 0x400D, 10000},
      {fcDTR_DSR, false, 0x2011, 0}, {fcXON_XOF, false, 0x0301, 0},
  };
  for (const Case& c : cases) {
    serial.SetFlowMode(c.flow);
    serial.SetCheckParity(c.checkParity);
    // SetOpen(true) on an open port reopens it, so each case writes a fresh control block.
    serial.SetOpen(true);
    EXPECT_EQ(driver.lastDcb.Flags, c.flags) << int(c.flow);
    EXPECT_EQ(driver.lastDcb.CtsTimeout, c.timeouts);
    EXPECT_EQ(driver.lastDcb.DsrTimeout, c.timeouts);
  }
  // On an open port these setters reopen it at once. ByteSize stays 7 because this test never sets
  // the data bits.
  serial.SetParity(paSpace);
  serial.SetStopBits(st2bit);
  EXPECT_EQ(driver.lastDcb.Parity, SPACEPARITY);
  EXPECT_EQ(driver.lastDcb.StopBits, TWOSTOPBITS);
  EXPECT_EQ(driver.lastDcb.ByteSize, 7);
}

TEST_F(SerialTest, AnInvalidRateIsRefusedAndTheOpenPortLeftAlone) {
  OpenAt(19200);
  // The refused rate shows one message, keeps 19200 and makes no driver call at all.
  serial.SetBaudrate(1234);
  EXPECT_EQ(host.messages, std::vector<std::string>{"Baudrate is not valid"});
  EXPECT_EQ(serial.Baudrate(), 19200);
  EXPECT_TRUE(driver.log.empty());
}

TEST_F(SerialTest, LineSettingsReopenAnOpenPort) {
  // A reopen flushes both queues, closes, opens COM1 again and writes the line state, in that
  // order.
  const std::vector<std::string> reopen = {"flush 0", "flush 1", "close", "open COM1", "state"};
  OpenAt(19200);
  serial.SetBaudrate(38400);
  EXPECT_EQ(driver.log, reopen);
  EXPECT_EQ(driver.lastDcb.BaudRate, 38400);
  driver.log.clear();
  // Setting a rate equal to the current one is skipped, while a queue size reopens even when it is
  // unchanged.
  serial.SetBaudrate(38400);
  EXPECT_TRUE(driver.log.empty()) << "the same rate again does nothing";
  serial.SetRxQueueSize(serial.RxQueueSize());
  EXPECT_EQ(driver.log, reopen) << "queue sizes reopen without comparing";
  driver.log.clear();
  serial.SetOpen(true);
  EXPECT_EQ(driver.log, reopen);
}

// A closed port only stores port and rate; the next open uses both, here COM4 at 57600.
TEST_F(SerialTest, AClosedPortOnlyRemembersSettings) {
  serial.SetBaudrate(57600);
  serial.SetPort(4);
  EXPECT_TRUE(driver.log.empty());
  serial.SetOpen(true);
  EXPECT_EQ(driver.openName, "COM4");
  EXPECT_EQ(driver.lastDcb.BaudRate, 57600);
}

// By default a failure goes to the host's message box. With neEvent it calls OnError instead, and
// with neNone it does neither. ErrorCode keeps the last code in every mode.
TEST_F(SerialTest, OpenFailuresAreReportedAsNotifyErrorsSays) {
  driver.openFailures["COM1"] = IE_OPEN;
  serial.SetOpen(true);
  EXPECT_FALSE(serial.Open());
  EXPECT_EQ(serial.ErrorCode(), IE_OPEN);
  EXPECT_EQ(host.messages, std::vector<std::string>{"The device is already open"});

  int errors = 0;
  serial.OnError = [&] { ++errors; };
  serial.NotifyErrors = neEvent;
  serial.SetOpen(true);
  EXPECT_EQ(errors, 1);
  serial.NotifyErrors = neNone;
  serial.SetOpen(true);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(host.messages.size(), 1u);
}

// A failed SetCommState is reported, but the port stays open.
TEST_F(SerialTest, AFailedLineSettingLeavesThePortOpen) {
  driver.setCommStateResult = IE_BAUDRATE;
  serial.SetOpen(true);
  EXPECT_TRUE(serial.Open());
  EXPECT_EQ(serial.ErrorCode(), IE_BAUDRATE);
  EXPECT_EQ(host.messages, std::vector<std::string>{"Invalid baudrate"});
}

TEST_F(SerialTest, ErrorMessagesCoverTheDriversVocabulary) {
  EXPECT_EQ(CommErrorMessage(IE_BADID), "Invalid device ID");
  EXPECT_EQ(CommErrorMessage(IE_HARDWARE), "Hardware port not available");
  EXPECT_EQ(CommErrorMessage(IE_MEMORY), "Failed to allocate queues");
  EXPECT_EQ(CommErrorMessage(-7), "");
  // Each known code's message fits in 40 characters.
  for (int code : {IE_BADID, IE_OPEN, IE_NOPEN, IE_MEMORY, IE_DEFAULT, IE_HARDWARE, IE_BYTESIZE, IE_BAUDRATE})
    EXPECT_LE(CommErrorMessage(code).size(), 40u);
}

// In message mode, bytes before the start byte 0x02 are dropped, here the leading "x". A message
// runs from 0x02 through 0x03 plus MessageAppendCount more bytes. With a count of 2 this keeps
// "cd", and "e" is left behind.
TEST_F(SerialTest, MessageModeFramesStartBodyEndAndTrailingCharacters) {
  std::vector<std::string> delivered;
  serial.RxEventMode = rxMessage;
  serial.MessageAppendCount = 2;
  serial.OnMessage = [&](const ShortString& message) { delivered.push_back(message.str()); };
  OpenAt(9600);
  Arrive(
      "x\x02"
      "ab\x03"
      "cde");
  EXPECT_EQ(delivered, std::vector<std::string>{"\x02"
                                                "ab\x03"
                                                "cd"});

  delivered.clear();
  serial.MessageAppendCount = 0;
  Arrive(
      "\x03"
      "\x02"
      "zz\x02"
      "ok\x03");
  EXPECT_EQ(delivered, std::vector<std::string>{"\x02"
                                                "ok\x03"})
      << "an end outside a message is dropped; a second start restarts the message";
}

// With no OnMessage handler nothing is taken from the queue, so all five bytes still wait.
TEST_F(SerialTest, MessageModeWithoutAHandlerLeavesBytesQueued) {
  serial.RxEventMode = rxMessage;
  OpenAt(9600);
  Arrive(
      "\x02"
      "abc\x03");
  EXPECT_EQ(serial.RxWaiting(), 5);
}

// On an empty queue ReadString returns 0 and leaves the text as it was. Otherwise it returns the
// count of the whole chunk read, but the text stops at a zero byte. A 300-byte queue yields 255
// bytes, and 300 - 255 = 45 stay queued.
TEST_F(SerialTest, ReadStringStopsAtAZeroByteButCountsTheWholeChunk) {
  OpenAt(9600);
  ShortString text = "unchanged";
  EXPECT_EQ(serial.ReadString(text), 0);
  EXPECT_EQ(text, "unchanged");
  driver.Receive(std::string_view("AB\0CD", 5));
  EXPECT_EQ(serial.ReadString(text), 5);
  EXPECT_EQ(text, "AB");
  driver.Receive(std::string(300, 'q'));
  EXPECT_EQ(serial.ReadString(text), 255);
  EXPECT_EQ(serial.RxWaiting(), 45);
}

// Each read that meets line errors clears them in the driver and hands the bits to OnLineError
// once. It still returns the data it read.
TEST_F(SerialTest, AReadThatMeetsALineErrorClearsItReportsItAndReadsOn) {
  OpenAt(38400);
  std::vector<std::uint16_t> reported;
  serial.OnLineError = [&](std::uint16_t errors) { reported.push_back(errors); };
  for (std::uint16_t bits : {CE_FRAME, CE_OVERRUN, CE_RXPARITY, static_cast<std::uint16_t>(CE_BREAK | CE_FRAME)}) {
    SCOPED_TRACE(bits);
    reported.clear();
    driver.rxQueue.assign({'R', 'E', 'A', 'D', 'Y'});
    driver.lineErrors = bits;
    ShortString text;
    EXPECT_EQ(serial.ReadString(text), 5);
    EXPECT_EQ(text, "READY");
    EXPECT_EQ(reported, std::vector<std::uint16_t>{bits});
    EXPECT_EQ(driver.lineErrors, 0);
  }
  // ReadChar goes on the same way.
  driver.rxQueue.assign({'U'});
  driver.lineErrors = CE_FRAME;
  char c = 0;
  EXPECT_EQ(serial.ReadChar(c), 1);
  EXPECT_EQ(c, 'U');
}

// When the device is gone, ReadString returns -1, leaves the text untouched and reports CE_IOE.
TEST_F(SerialTest, ADeviceThatWentAwayIsReportedAndNotReadAgain) {
  OpenAt(38400);
  std::vector<std::uint16_t> reported;
  serial.OnLineError = [&](std::uint16_t errors) { reported.push_back(errors); };
  driver.rxQueue.assign({'x'});
  driver.deviceGone = true;
  ShortString text = "before";
  EXPECT_EQ(serial.ReadString(text), -1);
  EXPECT_EQ(text, "before");
  EXPECT_EQ(reported, std::vector<std::uint16_t>{CE_IOE});
  // A write finds out too, through the error call that follows it.
  serial.WriteString("U");
  EXPECT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported.back(), CE_IOE);
}

// Writes on a closed port are ignored. Each WriteChar or WriteString is one driver write of its
// full length, embedded zero byte included.
TEST_F(SerialTest, WritesAreOneDriverWriteEachAndDoNothingOnAClosedPort) {
  serial.WriteChar('A');
  EXPECT_TRUE(driver.writeSizes.empty());
  OpenAt(9600);
  serial.WriteChar('A');
  serial.WriteString(std::string_view("B\0C", 3));
  EXPECT_EQ(driver.TakeWritten(), std::string_view("AB\0C", 4));
  EXPECT_EQ(driver.writeSizes, (std::vector<std::size_t>{1, 3}));
}

// Data arriving before the open or after the close raises no OnRxData. Only a delivery to the open
// port counts.
TEST_F(SerialTest, NotificationsRaiseDataEventsOnlyForTheOpenPort) {
  int events = 0;
  serial.OnRxData = [&] { ++events; };
  driver.Receive("lost");  // nothing is open: no notification reaches the component
  host.ProcessMessages();
  EXPECT_EQ(events, 0);
  OpenAt(9600);
  Arrive("U");
  EXPECT_EQ(events, 1);
  serial.SetOpen(false);
  driver.Receive("late");
  host.ProcessMessages();
  EXPECT_EQ(events, 1);
}

}  // namespace
}  // namespace vxf::testing
