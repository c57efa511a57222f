// Ports held by other programs: the lock files terminal programs keep in the lock directory and
// the flock on the device, against pseudo-terminals held by a child process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "PseudoTerminal.h"
#include "platform/PortLock.h"
#include "platform/PosixCommDriver.h"

namespace vxf {
namespace {

using testing::PseudoTerminal;

bool Contains(const std::string& text, const std::string& words) { return text.find(words) != std::string::npos; }

std::string AsciiPid(pid_t pid) {
  char text[16];
  std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(pid));
  return text;
}

std::string BinaryPid(pid_t pid) {
  std::int32_t value = pid;
  return std::string(reinterpret_cast<const char*>(&value), 4);
}

void WriteFile(const std::string& path, const std::string& content) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
  ::close(fd);
}

std::string ReadFile(const std::string& path) {
  std::string content;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    char buffer[256];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) content.append(buffer, n);
    std::fclose(file);
  }
  return content;
}

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// The ID of a process that has ended.
pid_t DeadPid() {
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

int ExclusiveFlag(int fd) {
  int exclusive = -1;
  return ::ioctl(fd, TIOCGEXCL, &exclusive) == 0 ? exclusive : -1;
}

// Another program holding the device as a terminal program does: a child process of the given
// name that opens it, takes the flock and/or writes a lock file, and keeps them until stopped.
// Stopped, it leaves its lock file behind, as a program that was killed would.
class Holder {
 public:
  Holder(const std::string& device, const char* name, bool takeFlock, const std::string& lockFile) {
    int ready[2], stop[2];
    if (::pipe(ready) != 0 || ::pipe(stop) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_NAME, name);
      ::close(ready[0]);
      ::close(stop[1]);
      int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
      if (fd < 0 || (takeFlock && ::flock(fd, LOCK_EX | LOCK_NB) != 0)) ::_exit(1);
      if (!lockFile.empty()) {
        int lock = ::open(lockFile.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        std::string pid = AsciiPid(::getpid());
        if (lock < 0 || ::write(lock, pid.data(), pid.size()) != static_cast<ssize_t>(pid.size())) ::_exit(1);
        ::close(lock);
      }
      [[maybe_unused]] ssize_t said = ::write(ready[1], "r", 1);
      char c;
      [[maybe_unused]] ssize_t waited = ::read(stop[0], &c, 1);  // until the test closes its end
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(stop[0]);
    stop_ = stop[1];
    char c;
    ready_ = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
  }
  ~Holder() { Stop(); }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;

  bool ready() const { return ready_; }
  pid_t pid() const { return pid_; }
  void Stop() {
    if (pid_ <= 0) return;
    ::close(stop_);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int stop_ = -1;
  bool ready_ = false;
};

TEST(PortLock, TheLockFileIsNamedAfterTheRealDevice) {
  PseudoTerminal pty(3);
  const std::string pts = "LCK..pts_" + pty.slavePath().substr(std::string("/dev/pts/").size());
  const std::string link = pty.configDirectory() + "by-id-link";
  std::filesystem::create_symlink(pty.slavePath(), link);
  const std::pair<std::string, std::string> cases[] = {
      {pty.slavePath(), pts},
      {link, pts},  // as /dev/serial/by-id/... leads to /dev/ttyUSB0
      {"/dev/ttyUSB0", "LCK..ttyUSB0"},
      {"/dev/no-such-dir/ttyACM9", "LCK..no-such-dir_ttyACM9"},
      {pty.configDirectory() + "not-under-dev", "LCK..not-under-dev"},
  };
  for (const auto& [device, name] : cases) EXPECT_EQ(LockFileName(device), name) << device;
}

TEST(PortLock, TheHoldersPidIsReadInBothForms) {
  PseudoTerminal pty(3);
  const std::string path = pty.lockDirectory() + "/LCK..ttyS0";
  const std::pair<std::string, pid_t> cases[] = {
      {AsciiPid(4711), 4711},
      {"4711\n", 4711},
      {"  123", 123},
      {BinaryPid(4711), 4711},
      {BinaryPid(0x31), 0x31},
      {"", 0},
      {"minicom\n", 0},
      {"-5\n", 0},
      {"0\n", 0},
  };
  for (const auto& [content, pid] : cases) {
    WriteFile(path, content);
    EXPECT_EQ(ReadLockFilePid(path), pid) << "'" << content << "'";
  }
  EXPECT_EQ(ReadLockFilePid(pty.lockDirectory() + "/LCK..missing"), 0);
}

TEST(PortLock, ALockFileOfARunningProgramRefusesThePortAndNamesIt) {
  PseudoTerminal pty(3);
  const std::string lockFile = pty.lockDirectory() + "/" + LockFileName(pty.slavePath());
  Holder minicom(pty.slavePath(), "minicom", false, lockFile);
  ASSERT_TRUE(minicom.ready());
  PollLoop loop;
  PosixCommDriver driver(loop, pty.portMap());
  EXPECT_EQ(driver.OpenComm("COM3", 1024, 1024), IE_OPEN);
  const std::string text = driver.LastErrorText();
  EXPECT_TRUE(Contains(text, pty.slavePath() + " (COM 3) is in use by another program (minicom, process " +
                                 std::to_string(minicom.pid()) + "): close that program, then try again"))
      << text;
  // The holder keeps its port as it was.
  EXPECT_EQ(ReadFile(lockFile), AsciiPid(minicom.pid()));
  EXPECT_EQ(ExclusiveFlag(pty.slave()), 0);
  // Gone without removing its file: the file is stale, and the port ours.
  minicom.Stop();
  EXPECT_EQ(driver.OpenComm("COM3", 1024, 1024), 2) << driver.LastErrorText();
  EXPECT_EQ(ReadFile(lockFile), AsciiPid(::getpid()));
}

TEST(PortLock, AStaleLockFileIsRemovedAndOursWrittenUntilThePortCloses) {
  PseudoTerminal pty(3);
  // Mapped through a link, as adapters are by their names in /dev/serial/by-id.
  const std::string link = pty.configDirectory() + "usb-Acme_USB_Serial-if00-port0";
  std::filesystem::create_symlink(pty.slavePath(), link);
  pty.WritePortMap("COM3=" + link + "\n");
  const std::string lockFile = pty.lockDirectory() + "/LCK..pts_" + pty.slavePath().substr(9);
  const pid_t dead = DeadPid();
  // A leftover of this very process counts as stale too: its flock has just been granted.
  for (const std::string& stale : {AsciiPid(dead), BinaryPid(dead), std::string("garbage"), AsciiPid(::getpid())}) {
    WriteFile(lockFile, stale);
    PollLoop loop;
    PosixCommDriver driver(loop, pty.portMap());
    ASSERT_EQ(driver.OpenComm("COM3", 1024, 1024), 2) << driver.LastErrorText();
    EXPECT_EQ(ReadFile(lockFile), AsciiPid(::getpid()));
    struct stat info {};
    ASSERT_EQ(::stat(lockFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    EXPECT_EQ(driver.CloseComm(2), 0);
    EXPECT_FALSE(Exists(lockFile));
  }
  // A driver that goes with the port open removes it too.
  {
    PollLoop loop;
    PosixCommDriver driver(loop, pty.portMap());
    ASSERT_EQ(driver.OpenComm("COM3", 1024, 1024), 2);
    EXPECT_TRUE(Exists(lockFile));
  }
  EXPECT_FALSE(Exists(lockFile));
}

TEST(PortLock, AFlockHeldByAnotherProcessRefusesThePort) {
  PseudoTerminal pty(3);
  Holder holder(pty.slavePath(), "cu", true, "");
  ASSERT_TRUE(holder.ready());
  PollLoop loop;
  PosixCommDriver driver(loop, pty.portMap());
  EXPECT_EQ(driver.OpenComm("COM3", 1024, 1024), IE_OPEN);
  // The holder wrote no lock file; the system's table of locks names it.
  EXPECT_TRUE(Contains(driver.LastErrorText(), pty.slavePath() + " (COM 3) is in use by another program (cu, process " +
                                                   std::to_string(holder.pid()) + ")"))
      << driver.LastErrorText();
  EXPECT_TRUE(std::filesystem::is_empty(pty.lockDirectory()));
  EXPECT_EQ(ExclusiveFlag(pty.slave()), 0);
  holder.Stop();
  EXPECT_EQ(driver.OpenComm("COM3", 1024, 1024), 2) << driver.LastErrorText();
}

TEST(PortLock, WithoutALockDirectoryTheFlockAloneGuardsThePort) {
  PseudoTerminal pty(3);
  PollLoop loop;
  PosixCommDriver first(loop, pty.portMap()), second(loop, pty.portMap());
  for (PosixCommDriver* driver : {&first, &second}) driver->SetLockDirectory(pty.lockDirectory() + "/missing");
  ASSERT_EQ(first.OpenComm("COM3", 1024, 1024), 2) << first.LastErrorText();
  EXPECT_EQ(first.LastErrorText(), "");
  EXPECT_EQ(second.OpenComm("COM3", 1024, 1024), IE_OPEN);
  EXPECT_TRUE(Contains(second.LastErrorText(), "is in use by another program")) << second.LastErrorText();
  EXPECT_TRUE(std::filesystem::is_empty(pty.lockDirectory()));
}

}  // namespace
}  // namespace vxf
