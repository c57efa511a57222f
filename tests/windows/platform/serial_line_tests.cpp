// The Windows driver's reading of the control block: what the device is set to, and what is
// refused with which code.
#include <gtest/gtest.h>

#include "platform/win32/SerialDevice.h"
#include "platform/win32/Win32CommDriver.h"

namespace vxf::testing {
namespace {

// Builds a control block from the fields the driver reads, defaulting to eight data bits, no
// parity, one stop bit and only the binary flag, so each case names just what it varies.
DCB Block(std::uint16_t baud, std::uint8_t byteSize = 8, std::uint8_t parity = NOPARITY,
          std::uint8_t stopBits = ONESTOPBIT, std::uint16_t flags = DCB_fBinary) {
  DCB dcb;
  dcb.BaudRate = baud;
  dcb.ByteSize = byteSize;
  dcb.Parity = parity;
  dcb.StopBits = stopBits;
  dcb.Flags = flags;
  return dcb;
}

// Every rate in the list is tried with seven data bits, even parity, two stop bits, parity
// checking and XON/XOFF on output; the line must take each as given and keep input XON/XOFF and
// CTS flow off.
TEST(SerialLineTest, TheRatesAndFormatsOfTheJobsAreTakenAsTheyAre) {
  for (std::uint16_t baud : {9600, 14400, 19200, 38400, 57600}) {
    win32::SerialLine line;
    Win32LineChoice choice = ChooseSerialLine(Block(baud, 7, EVENPARITY, TWOSTOPBITS, DCB_fParity | DCB_fOutX), line);
    ASSERT_EQ(choice.error, 0) << choice.problem;
    EXPECT_EQ(line.baudRate, baud);
    EXPECT_EQ(line.byteSize, 7);
    EXPECT_EQ(line.parity, EVENPARITY);
    EXPECT_EQ(line.stopBits, TWOSTOPBITS);
    EXPECT_TRUE(line.checkParity);
    EXPECT_TRUE(line.xonXoffOut);
    EXPECT_FALSE(line.xonXoffIn);
    EXPECT_FALSE(line.ctsFlow);
    // Block never sets the XON and XOFF characters, yet the line is expected to carry 0x11 and
    // 0x13.
    EXPECT_EQ(line.xonChar, 0x11);
    EXPECT_EQ(line.xoffChar, 0x13);
  }
}

TEST(SerialLineTest, TheHandshakeFlagsChooseTheHandshakeLines) {
  win32::SerialLine line;
  // Only CTS output flow and RTS flow are asked for, so DSR and DTR flow must stay off.
  ASSERT_EQ(ChooseSerialLine(Block(9600, 8, NOPARITY, ONESTOPBIT, DCB_fOutxCtsFlow | DCB_fRtsflow), line).error, 0);
  EXPECT_TRUE(line.ctsFlow);
  EXPECT_TRUE(line.rtsFlow);
  EXPECT_FALSE(line.dsrFlow);
  EXPECT_FALSE(line.dtrFlow);
}

TEST(SerialLineTest, WhatTheDeviceCannotDoIsRefusedWithItsCodeAndLeavesTheSettingsAlone) {
  struct Case {
    DCB dcb;
    int error;
    const char* problem;
  };
  const Case cases[] = {
      {Block(12345), IE_BAUDRATE, "12345 baud is not supported"},
      {Block(0), IE_BAUDRATE, "0 baud is not supported"},
      {Block(9600, 6), IE_BYTESIZE, "6 data bits are not supported"},
      {Block(9600, 8, 9), IE_DEFAULT, "parity code 9 is not supported"},
      {Block(9600, 8, NOPARITY, 1), IE_DEFAULT, "stop bits code 1 is not supported"},
  };
  for (const Case& c : cases) {
    win32::SerialLine line;
    // A value no case would choose, so the check below shows that a refused block leaves the line
    // untouched.
    line.baudRate = 1234;
    Win32LineChoice choice = ChooseSerialLine(c.dcb, line);
    EXPECT_EQ(choice.error, c.error) << c.problem;
    EXPECT_TRUE(choice.problem.starts_with(c.problem)) << choice.problem;
    EXPECT_EQ(line.baudRate, 1234u);
  }
}

}  // namespace
}  // namespace vxf::testing
