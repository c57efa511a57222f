/*
 * Tests ApplyControlBlock, which turns a DCB's rate, data bits, parity, stop bits and flow-control
 * flags into termios settings, or refuses the block through LineSettings.error and its problem
 * text. Every check starts from a raw terminal. The tests confirm that the chosen bits are set and
 * conflicting ones cleared, that a later block fully replaces an earlier one, and that standard
 * rates map to Bnnn speeds while 14400 is only flagged as needing an arbitrary rate. They also
 * confirm that a refused block leaves the termios byte for byte as it was.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/LineSettings.h"

namespace vxf {
namespace {

// A raw baseline with CLOCAL and CREAD, so the tests can see that the translation keeps raw mode
// instead of rebuilding the whole termios.
termios RawTerminal() {
  termios terminal{};
  cfmakeraw(&terminal);
  terminal.c_cflag |= CLOCAL | CREAD;
  return terminal;
}

// Builds an 8N1 binary block by default; 0x11 and 0x13 are the ASCII XON and XOFF characters.
DCB Block(std::uint16_t rate, std::uint8_t byteSize = 8, std::uint8_t parity = NOPARITY,
          std::uint8_t stopBits = ONESTOPBIT, std::uint16_t flags = DCB_fBinary) {
  DCB dcb;
  dcb.BaudRate = rate;
  dcb.ByteSize = byteSize;
  dcb.Parity = parity;
  dcb.StopBits = stopBits;
  dcb.Flags = flags;
  dcb.XonChar = 0x11;
  dcb.XoffChar = 0x13;
  return dcb;
}

// The cflag and iflag masks list bits that must end up set or cleared; a zero mask checks nothing.
struct FormatCase {
  const char* name;
  DCB dcb;
  tcflag_t cflagSet, cflagClear, iflagSet, iflagClear;
};

TEST(LineSettings, ControlBlockFieldsBecomeTerminalFlags) {
  // Grouped so the 8N1 case can demand that every parity bit is clear.
  const tcflag_t kParityBits = PARENB | PARODD | CMSPAR;
  const tcflag_t kInputFlow = IXON | IXOFF;
  const FormatCase cases[] = {
      {"8N1, no flow control", Block(9600), CS8, kParityBits | CSTOPB | CRTSCTS, 0, kInputFlow | INPCK},
      {"7 data bits", Block(9600, 7), CS7, 0, 0, 0},
      {"odd", Block(9600, 8, ODDPARITY), PARENB | PARODD, CMSPAR, 0, 0},
      {"even", Block(9600, 8, EVENPARITY), PARENB, PARODD | CMSPAR, 0, 0},
      {"mark", Block(9600, 8, MARKPARITY), PARENB | PARODD | CMSPAR, 0, 0, 0},
      {"space", Block(9600, 8, SPACEPARITY), PARENB | CMSPAR, PARODD, 0, 0},
      {"two stop bits", Block(9600, 8, NOPARITY, TWOSTOPBITS), CSTOPB, 0, 0, 0},
      {"RTS/CTS (0x4009)", Block(9600, 8, NOPARITY, ONESTOPBIT, 0x4009), CRTSCTS, 0, 0, kInputFlow},
      {"XON/XOFF (0x0301)", Block(9600, 8, NOPARITY, ONESTOPBIT, 0x0301), 0, CRTSCTS, kInputFlow, 0},
      {"DTR/DSR (0x2011) has no termios counterpart", Block(9600, 8, NOPARITY, ONESTOPBIT, 0x2011), 0, CRTSCTS, 0,
       kInputFlow},
      {"parity checking", Block(9600, 8, EVENPARITY, ONESTOPBIT, DCB_fBinary | DCB_fParity), PARENB, 0, INPCK, 0},
  };
  // A fresh terminal for each case keeps bits from an earlier case from hiding a missing clear.
  for (const auto& c : cases) {
    termios terminal = RawTerminal();
    LineSettings settings = ApplyControlBlock(c.dcb, terminal);
    ASSERT_EQ(settings.error, 0) << c.name;
    EXPECT_EQ(terminal.c_cflag & c.cflagSet, c.cflagSet) << c.name;
    EXPECT_EQ(terminal.c_cflag & c.cflagClear, 0u) << c.name;
    EXPECT_EQ(terminal.c_iflag & c.iflagSet, c.iflagSet) << c.name;
    EXPECT_EQ(terminal.c_iflag & c.iflagClear, 0u) << c.name;
    // These two checks show that only format and flow bits are touched, so raw mode survives every
    // block.
    EXPECT_EQ(terminal.c_cflag & (CLOCAL | CREAD), CLOCAL | CREAD) << c.name << ": raw mode kept";
    EXPECT_EQ(terminal.c_lflag & (ICANON | ECHO), 0u) << c.name << ": raw mode kept";
  }
}

// The first block moves every option away from 8N1 and the second must undo all of them, which
// proves old bits are cleared rather than new ones only OR-ed in.
TEST(LineSettings, AFormatReplacesThePreviousOne) {
  termios terminal = RawTerminal();
  ASSERT_EQ(ApplyControlBlock(Block(9600, 7, MARKPARITY, TWOSTOPBITS, 0x4309 | DCB_fParity), terminal).error, 0);
  ASSERT_EQ(ApplyControlBlock(Block(9600), terminal).error, 0);
  EXPECT_EQ(terminal.c_cflag & (CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS), CS8);
  EXPECT_EQ(terminal.c_iflag & (IXON | IXOFF | INPCK), 0u);
}

// Both directions must get the same Bnnn speed for each standard rate.
TEST(LineSettings, StandardRatesUseTheirSpeedAnd14400NeedsTheArbitraryRate) {
  const std::pair<std::uint16_t, speed_t> standard[] = {{300, B300},     {600, B600},     {1200, B1200},
                                                        {2400, B2400},   {4800, B4800},   {9600, B9600},
                                                        {19200, B19200}, {38400, B38400}, {57600, B57600}};
  for (auto [rate, speed] : standard) {
    termios terminal = RawTerminal();
    LineSettings settings = ApplyControlBlock(Block(rate), terminal);
    ASSERT_EQ(settings.error, 0) << rate;
    EXPECT_FALSE(settings.needsArbitraryRate) << rate;
    EXPECT_EQ(cfgetospeed(&terminal), speed) << rate;
    EXPECT_EQ(cfgetispeed(&terminal), speed) << rate;
  }
  // termios has no B14400, so the block succeeds with error 0 but reports needsArbitraryRate and
  // the rate for the caller to apply by other means.
  termios terminal = RawTerminal();
  LineSettings settings = ApplyControlBlock(Block(14400), terminal);
  EXPECT_EQ(settings.error, 0);
  EXPECT_TRUE(settings.needsArbitraryRate);
  EXPECT_EQ(settings.rate, 14400u);
}

// words is a fragment that must appear in the refusal's problem text.
struct RefusalCase {
  DCB dcb;
  int error;
  const char* words;
};

// The refusals cover unlisted rates including 0, data bits of 6 and 9, and unknown parity or
// stop-bit codes; each gets its own IE_ code.
TEST(LineSettings, UnsupportedBlocksAreRefusedAndLeaveTheTerminalAlone) {
  const RefusalCase cases[] = {
      {Block(1234), IE_BAUDRATE, "1234 baud"},
      {Block(110), IE_BAUDRATE, "110 baud"},
      {Block(0), IE_BAUDRATE, "0 baud"},
      {Block(56000), IE_BAUDRATE, "56000 baud"},
      {Block(9600, 6), IE_BYTESIZE, "6 data bits"},
      {Block(9600, 9), IE_BYTESIZE, "9 data bits"},
      {Block(9600, 8, 5), IE_DEFAULT, "parity code 5"},
      {Block(9600, 8, NOPARITY, 1), IE_DEFAULT, "stop bits code 1"},
  };
  for (const auto& c : cases) {
    termios terminal = RawTerminal();
    // The snapshot and the memcmp below require the block to be checked before any termios field
    // is written.
    const termios before = terminal;
    LineSettings settings = ApplyControlBlock(c.dcb, terminal);
    EXPECT_EQ(settings.error, c.error) << c.words;
    EXPECT_NE(settings.problem.find(c.words), std::string::npos) << settings.problem;
    EXPECT_EQ(std::memcmp(&terminal, &before, sizeof terminal), 0) << c.words;
  }
}

}  // namespace
}  // namespace vxf
