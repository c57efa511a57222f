// Line settings applied to a real terminal and read back from the other side.
#include <gtest/gtest.h>
#include <termios.h>

#include "PseudoTerminal.h"
#include "platform/ArbitraryBaudRate.h"
#include "platform/PosixCommDriver.h"

namespace vxf {
namespace {

using testing::PseudoTerminal;

class PosixCommDriverLine : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(driver_.OpenComm("COM3", 1024, 1024), id_); }

  DCB Block(std::uint16_t rate) const {
    DCB dcb;
    dcb.Id = static_cast<std::uint8_t>(id_);
    dcb.BaudRate = rate;
    dcb.ByteSize = 8;
    dcb.Flags = DCB_fBinary;
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    dcb.XonLim = dcb.XoffLim = 341;
    dcb.PeChar = '?';
    return dcb;
  }
  // The settings as the other end of the line sees them.
  termios OtherSide() const {
    termios terminal{};
    tcgetattr(pty_.master(), &terminal);
    return terminal;
  }

  const int id_ = 2;
  PseudoTerminal pty_{3};
  PollLoop loop_;
  PosixCommDriver driver_{loop_, pty_.portMap()};
};

TEST_F(PosixCommDriverLine, EveryRateOfTheComponentIsAppliedToBothDirections) {
  // 14400 sits between two 57600s so that an arbitrary rate is seen to give way to a standard one.
  for (std::uint16_t rate : {300, 600, 1200, 2400, 4800, 9600, 57600, 14400, 19200, 38400, 57600}) {
    ASSERT_EQ(driver_.SetCommState(Block(rate)), 0) << rate << ": " << driver_.LastErrorText();
    EXPECT_EQ(driver_.LastErrorText(), "");
    std::optional<BaudRates> rates = ReadBaudRates(pty_.master());
    ASSERT_TRUE(rates.has_value());
    EXPECT_EQ(rates->output, rate);
    EXPECT_EQ(rates->input, rate);
  }
  termios terminal = OtherSide();
  EXPECT_EQ(cfgetospeed(&terminal), B57600);
  EXPECT_EQ(cfgetispeed(&terminal), B57600);
}

TEST_F(PosixCommDriverLine, TheCharacterFormatAndFlowControlReachTheTerminal) {
  DCB dcb = Block(19200);
  dcb.ByteSize = 7;
  dcb.Parity = MARKPARITY;
  dcb.StopBits = TWOSTOPBITS;
  dcb.Flags = 0x4009 | DCB_fParity;
  ASSERT_EQ(driver_.SetCommState(dcb), 0) << driver_.LastErrorText();
  termios terminal = OtherSide();
  // A pseudo-terminal always carries 8 bits without a parity bit: the kernel resets the size and
  // PARENB on every change, so those two are checked on the translation alone.
  EXPECT_EQ(terminal.c_cflag & (PARODD | CMSPAR | CSTOPB | CRTSCTS), PARODD | CMSPAR | CSTOPB | CRTSCTS);
  EXPECT_EQ(terminal.c_iflag & (INPCK | IXON | IXOFF), tcflag_t{INPCK});
  EXPECT_EQ(cfgetospeed(&terminal), B19200);

  // The main window's own settings: 8 data bits, no parity, one stop bit, no flow control.
  ASSERT_EQ(driver_.SetCommState(Block(38400)), 0);
  terminal = OtherSide();
  EXPECT_EQ(terminal.c_cflag & (CSIZE | PARODD | CMSPAR | CSTOPB | CRTSCTS), tcflag_t{CS8});
  EXPECT_EQ(terminal.c_iflag & (INPCK | IXON | IXOFF), 0u);
  EXPECT_EQ(terminal.c_lflag & (ICANON | ECHO | ISIG), 0u) << "raw mode lost";
}

TEST_F(PosixCommDriverLine, ARefusedBlockSaysWhyAndChangesNothing) {
  ASSERT_EQ(driver_.SetCommState(Block(38400)), 0);
  struct Case {
    DCB dcb;
    int error;
    const char* words;
  };
  DCB sixBits = Block(9600), badParity = Block(9600);
  sixBits.ByteSize = 6;
  badParity.Parity = 7;
  for (const Case& c :
       {Case{Block(1234), IE_BAUDRATE, "COM 3: 1234 baud is not supported"},
        Case{Block(115), IE_BAUDRATE, "COM 3: 115 baud"}, Case{sixBits, IE_BYTESIZE, "COM 3: 6 data bits"},
        Case{badParity, IE_DEFAULT, "COM 3: parity code 7"}}) {
    EXPECT_EQ(driver_.SetCommState(c.dcb), c.error) << c.words;
    EXPECT_NE(driver_.LastErrorText().find(c.words), std::string::npos) << driver_.LastErrorText();
    EXPECT_EQ(ReadBaudRates(pty_.master())->output, 38400u) << c.words;
  }
}

TEST_F(PosixCommDriverLine, ABlockForAPortThatIsNotOpenIsRefused) {
  DCB dcb = Block(9600);
  dcb.Id = 4;
  EXPECT_EQ(driver_.SetCommState(dcb), IE_NOPEN);
  EXPECT_FALSE(driver_.LastErrorText().empty());
  dcb.Id = 255;  // COM256, not open
  EXPECT_EQ(driver_.SetCommState(dcb), IE_NOPEN);
  // An id past COM256 names no port at all.
  EXPECT_EQ(driver_.FlushComm(256, 0), IE_BADID);
  EXPECT_EQ(driver_.SetCommState(Block(9600)), 0);
  EXPECT_EQ(driver_.LastErrorText(), "");
}

}  // namespace
}  // namespace vxf
