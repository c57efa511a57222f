// Opening and closing real ports, with pseudo-terminals standing in for the adapters.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "PseudoTerminal.h"
#include "platform/PosixCommDriver.h"

namespace vxf {
namespace {

using testing::PseudoTerminal;

bool Contains(const std::string& text, const std::string& words) { return text.find(words) != std::string::npos; }

TEST(PosixCommDriverOpen, OpensAMappedPortAsIdOfItsNumberAndClosesIt) {
  PseudoTerminal pty(3);
  PollLoop loop;
  PosixCommDriver driver(loop, pty.portMap());
  EXPECT_EQ(driver.OpenComm("COM3", 1024, 1024), 2);
  EXPECT_EQ(driver.LastErrorText(), "");
  EXPECT_EQ(driver.CloseComm(2), 0);
  EXPECT_LT(driver.CloseComm(2), 0);
  // Closed properly, it opens again.
  EXPECT_EQ(driver.OpenComm("com3", 1024, 1024), 2);
}

TEST(PosixCommDriverOpen, NamesOutsideCom1ToCom256AreRefused) {
  PseudoTerminal pty(3);
  PollLoop loop;
  PosixCommDriver driver(loop, pty.portMap());
  for (const char* name :
       {"COM0", "COM257", "COM03", "COM1000", "LPT1", "", "COM", "COM3 ", "COM+3", "COMA", "ttyS2"}) {
    EXPECT_EQ(driver.OpenComm(name, 1024, 1024), IE_BADID) << name;
    EXPECT_TRUE(Contains(driver.LastErrorText(), "COM1 to COM256")) << driver.LastErrorText();
  }
}

// COM10 to COM256 go through the map as COM1 to COM9 do, with the ids 9 to 255.
TEST(PosixCommDriverOpen, PortsAboveNineAreMappedAndListed) {
  PseudoTerminal pty(12);
  PollLoop loop;
  PosixCommDriver driver(loop, pty.portMap());
  EXPECT_EQ(driver.PortsAboveNine(), std::vector<int>{12});
  EXPECT_EQ(driver.OpenComm("COM12", 1024, 1024), 11);
  EXPECT_EQ(driver.CloseComm(11), 0);
  pty.WritePortMap("COM2=/dev/a\nCOM256=" + pty.slavePath() + "\nCOM40=/dev/b\nCOM257=/dev/c\n");
  EXPECT_EQ(driver.PortsAboveNine(), (std::vector<int>{40, 256}));
  EXPECT_EQ(driver.OpenComm("COM256", 1024, 1024), 255);
  EXPECT_EQ(driver.CloseComm(255), 0);
  // Without an entry, COM13 is the built-in /dev/ttyS12.
  EXPECT_LT(driver.OpenComm("COM13", 1024, 1024), 0);
  EXPECT_TRUE(Contains(driver.LastErrorText(), "/dev/ttyS12 (COM 13)")) << driver.LastErrorText();
}

// A device named by its path needs no map, takes an id no COM port holds and is named by its path.
TEST(PosixCommDriverOpen, ADeviceIsOpenedByItsPath) {
  PseudoTerminal pty(3);
  pty.WritePortMap("");
  PollLoop loop;
  PosixCommDriver driver(loop, pty.portMap());
  const int id = driver.OpenComm(pty.slavePath(), 1024, 1024);
  EXPECT_EQ(id, 255);
  EXPECT_EQ(driver.LastErrorText(), "");
  std::uint8_t byte = 'U';
  EXPECT_EQ(driver.WriteComm(id, &byte, 1), 1);
  EXPECT_EQ(pty.ReadMaster(loop, 1), "U");
  // The same device again, under its path or as a COM port, is the port already open.
  EXPECT_EQ(driver.OpenComm(pty.slavePath(), 1024, 1024), IE_OPEN);
  EXPECT_EQ(driver.LastErrorText(), pty.slavePath() + " is already open as " + pty.slavePath());
  pty.WritePortMap("COM3=" + pty.slavePath() + "\n");
  EXPECT_EQ(driver.OpenComm("COM3", 1024, 1024), IE_OPEN);
  EXPECT_TRUE(Contains(driver.LastErrorText(), "(COM 3) is already open as " + pty.slavePath()))
      << driver.LastErrorText();
  EXPECT_EQ(driver.CloseComm(id), 0);
  const std::string missing = pty.configDirectory() + "no-such-adapter";
  EXPECT_EQ(driver.OpenComm(missing, 1024, 1024), IE_HARDWARE);
  EXPECT_EQ(driver.LastErrorText(), missing + " does not exist: connect the adapter, or check the device's path");
}

TEST(PosixCommDriverOpen, AMissingDeviceNamesTheDeviceThePortAndThePortMap) {
  PseudoTerminal pty(3);
  const std::string missing = pty.configDirectory() + "no-such-adapter";
  pty.WritePortMap("COM3=" + missing + "\n");
  PollLoop loop;
  PosixCommDriver driver(loop, pty.portMap());
  EXPECT_EQ(driver.OpenComm("COM3", 1024, 1024), IE_HARDWARE);
  const std::string text = driver.LastErrorText();
  EXPECT_TRUE(Contains(text, missing + " (COM 3) does not exist")) << text;
  EXPECT_TRUE(Contains(text, pty.configDirectory() + "ports")) << text;
  // Fixing the map is enough: the next open reads it again.
  pty.WritePortMap("COM3=" + pty.slavePath() + "\n");
  EXPECT_EQ(driver.OpenComm("COM3", 1024, 1024), 2);
  EXPECT_EQ(driver.LastErrorText(), "");
}

TEST(PosixCommDriverOpen, ADeviceThatIsNoTerminalIsRefused) {
  PseudoTerminal pty(3);
  pty.WritePortMap("COM3=/dev/null\n");
  PollLoop loop;
  PosixCommDriver driver(loop, pty.portMap());
  EXPECT_EQ(driver.OpenComm("COM3", 1024, 1024), IE_HARDWARE);
  EXPECT_TRUE(Contains(driver.LastErrorText(), "/dev/null (COM 3) is not a serial port")) << driver.LastErrorText();
}

TEST(PosixCommDriverOpen, APortOpenInThisDriverCannotBeOpenedAgain) {
  PseudoTerminal pty(3);
  pty.WritePortMap("COM3=" + pty.slavePath() + "\nCOM4=" + pty.slavePath() + "\n");
  PollLoop loop;
  PosixCommDriver driver(loop, pty.portMap());
  ASSERT_EQ(driver.OpenComm("COM3", 1024, 1024), 2);
  EXPECT_EQ(driver.OpenComm("COM3", 1024, 1024), IE_OPEN);
  EXPECT_TRUE(Contains(driver.LastErrorText(), "COM 3 is already open")) << driver.LastErrorText();
  // Another number mapped to the same device is the same port.
  EXPECT_EQ(driver.OpenComm("COM4", 1024, 1024), IE_OPEN);
  EXPECT_TRUE(Contains(driver.LastErrorText(), "already open as COM 3")) << driver.LastErrorText();
}

TEST(PosixCommDriverOpen, APortHeldByAnotherDriverIsInUse) {
  PseudoTerminal pty(3);
  PollLoop loop;
  PosixCommDriver first(loop, pty.portMap());
  ASSERT_EQ(first.OpenComm("COM3", 1024, 1024), 2);
  {
    // Run as root, the kernel's exclusive flag does not stop this open; the lock taken with it
    // does, so this holds for every user.
    PosixCommDriver second(loop, pty.portMap());
    EXPECT_EQ(second.OpenComm("COM3", 1024, 1024), IE_OPEN);
    EXPECT_TRUE(Contains(second.LastErrorText(), pty.slavePath() + " (COM 3) is in use by another program"))
        << second.LastErrorText();
  }
  // Closing releases the device for the next driver.
  first.CloseComm(2);
  PosixCommDriver third(loop, pty.portMap());
  EXPECT_EQ(third.OpenComm("COM3", 1024, 1024), 2);
}

TEST(PosixCommDriverOpen, DestroyingTheDriverClosesItsPorts) {
  PseudoTerminal pty(3);
  PollLoop loop;
  {
    PosixCommDriver driver(loop, pty.portMap());
    ASSERT_EQ(driver.OpenComm("COM3", 1024, 1024), 2);
    EXPECT_EQ(loop.WatchedCount(), 0);
  }
  PosixCommDriver next(loop, pty.portMap());
  EXPECT_EQ(next.OpenComm("COM3", 1024, 1024), 2);
}

int ExclusiveFlag(int fd) {
  int exclusive = -1;
  return ::ioctl(fd, TIOCGEXCL, &exclusive) == 0 ? exclusive : -1;
}

// Runs body in a child process as the unprivileged user "nobody"; returns its exit status, or -1
// when the child could not drop its privileges.
template <typename Body>
int AsNobody(Body body) {
  pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(255);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -1;
}

TEST(PosixCommDriverOpen, TheDeviceIsOpenedExclusivelyUntilClosed) {
  PseudoTerminal pty(3);
  PollLoop loop;
  PosixCommDriver driver(loop, pty.portMap());
  ASSERT_EQ(ExclusiveFlag(pty.slave()), 0);
  ASSERT_EQ(driver.OpenComm("COM3", 1024, 1024), 2);
  EXPECT_EQ(ExclusiveFlag(pty.slave()), 1);
  if (::geteuid() == 0) {
    // The flag does not stop root, so the plain second open that it must turn away is made by an
    // ordinary user, who is given the device so that only the flag stands in the way.
    ASSERT_EQ(::chown(pty.slavePath().c_str(), 65534, 65534), 0);
    int result = AsNobody([&] {
      int fd = ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
      return fd < 0 && errno == EBUSY ? 0 : 1;
    });
    if (result < 0) GTEST_SKIP() << "cannot run a child process as nobody";
    EXPECT_EQ(result, 0) << "a second open of an exclusive device succeeded";
  } else {
    EXPECT_LT(::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK), 0);
    EXPECT_EQ(errno, EBUSY);
  }
  // The flag belongs to the terminal and would outlive the driver's descriptor.
  driver.CloseComm(2);
  EXPECT_EQ(ExclusiveFlag(pty.slave()), 0);
}

TEST(PosixCommDriverOpen, NoPermissionTellsHowToGetIt) {
  PseudoTerminal pty(3);
  ASSERT_EQ(::chmod(pty.slavePath().c_str(), 0600), 0);
  // The port map must stay readable to the ordinary user below.
  ASSERT_EQ(::chmod(pty.configDirectory().c_str(), 0755), 0);
  auto open = [&] {
    PollLoop loop;
    PosixCommDriver driver(loop, pty.portMap());
    int result = driver.OpenComm("COM3", 1024, 1024);
    const std::string text = driver.LastErrorText();
    return result == IE_HARDWARE && Contains(text, "No permission to open " + pty.slavePath() + " (COM 3)") &&
                   Contains(text, "sudo usermod -aG ") && Contains(text, "log in again")
               ? 0
               : 1;
  };
  if (::geteuid() == 0) {
    // Root may open anything, so the open is made by an ordinary user; the device stays root's.
    int result = AsNobody(open);
    if (result < 0) GTEST_SKIP() << "cannot run a child process as nobody";
    EXPECT_EQ(result, 0);
  } else {
    ASSERT_EQ(::chmod(pty.slavePath().c_str(), 0), 0);
    EXPECT_EQ(open(), 0);
  }
}

}  // namespace
}  // namespace vxf
