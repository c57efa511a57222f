// vxfflash-unit on a pseudo-terminal, driven as the utility's serial driver would drive it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FactoryScript.h"

namespace vxf::sim::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Reads fd until the text holds `until` or the time is up; every wait in these tests is bounded.
bool ReadUntil(int fd, std::string& text, std::string_view until, milliseconds limit) {
  auto deadline = Clock::now() + limit;
  while (text.find(until) == std::string::npos) {
    auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[512];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

class UnitProcess {
 public:
  explicit UnitProcess(const std::vector<std::string>& arguments) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      std::vector<char*> argv{const_cast<char*>(VXF_UNIT_PROGRAM)};
      for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(VXF_UNIT_PROGRAM, argv.data());
      _exit(127);
    }
    close(out[1]);
    out_ = out[0];
  }
  ~UnitProcess() {
    if (pid_ > 0) Stop(SIGKILL);
    if (out_ >= 0) close(out_);
  }

  std::string FirstLine() {
    ReadUntil(out_, output_, "\n", milliseconds(5000));
    return output_.substr(0, output_.find('\n'));
  }
  // Line n (from 1) of the output, once it is complete; "" when it does not come in time.
  std::string Line(std::size_t n) {
    for (auto deadline = Clock::now() + milliseconds(5000); Clock::now() < deadline;) {
      std::size_t start = 0;
      for (std::size_t line = 1;; ++line) {
        std::size_t end = output_.find('\n', start);
        if (end == std::string::npos) break;
        if (line == n) return output_.substr(start, end - start);
        start = end + 1;
      }
      std::string more;
      ReadUntil(out_, more, "\n", milliseconds(100));
      output_ += more;
    }
    return "";
  }
  std::string AllOutput() {
    ReadUntil(out_, output_, std::string(1, '\0'), milliseconds(5000));  // to the end
    return output_;
  }
  // The exit status, or -1 when it did not end normally within the wait.
  int Stop(int signal) {
    kill(pid_, signal);
    return Wait();
  }
  int Wait() {
    int status = 0;
    auto deadline = Clock::now() + milliseconds(5000);
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return -1;
      }
      usleep(10000);
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string output_;
};

// The utility's end: the slave opened and set the way the serial driver sets it.
int OpenLine(const std::string& path, speed_t speed) {
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return fd;
  termios settings{};
  tcgetattr(fd, &settings);
  cfmakeraw(&settings);
  cfsetspeed(&settings, speed);
  tcsetattr(fd, TCSANOW, &settings);
  return fd;
}

void SetSpeed(int fd, speed_t speed) {
  termios settings{};
  tcgetattr(fd, &settings);
  cfsetspeed(&settings, speed);
  tcsetattr(fd, TCSANOW, &settings);
}

// "U" every 50 ms until "READY" comes back.
bool Handshake(int fd, std::string& received) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (write(fd, "U", 1) != 1) return false;
    if (ReadUntil(fd, received, "READY\r", milliseconds(50))) return true;
  }
  return false;
}

struct TempDir {
  TempDir() {
    char pattern[] = "/tmp/vxf-unit-test-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~TempDir() { fs::remove_all(path); }
  fs::path path;
};

TEST(ProgramTest, ServesTheHandshakeOnThePrintedTerminalAndEndsCleanlyOnASignal) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    TempDir dir;
    fs::path link = dir.path / "unit";
    UnitProcess unit({"--quiet", "--power-on-delay", "0", "--link", link.string()});
    std::string path = unit.FirstLine();
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
    EXPECT_EQ(fs::read_symlink(link), path);

    int fd = OpenLine(link.string(), B38400);
    ASSERT_GE(fd, 0);
    std::string received;
    EXPECT_TRUE(Handshake(fd, received));
    // The unit came on at the first "U": its line's glitch, then the loader's answer.
    EXPECT_EQ(received, "\xF8READY\r");
    close(fd);

    EXPECT_EQ(unit.Stop(signal), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
  }
}

TEST(ProgramTest, AnUploadOverTheTerminalEndsUpInTheFlashFile) {
  TempDir dir;
  fs::path flash = dir.path / "flash.bin";
  UnitProcess unit({"--quiet", "--powered", "--manual-power", "--erase-ms", "100", "--boot-ms", "200", "--flash-out",
                    flash.string()});
  std::string path = unit.FirstLine();
  int fd = OpenLine(path, B57600);
  ASSERT_GE(fd, 0);
  std::string received;
  ASSERT_TRUE(Handshake(fd, received));
  ASSERT_EQ(write(fd, "GO\r", 3), 3);
  ASSERT_TRUE(ReadUntil(fd, received, "SEND BLOCK\r", milliseconds(3000)));
  const Image image = MakeImage(0x30, 2, 9);
  for (const std::string& record : RecordsOf(image)) {
    received.clear();
    ASSERT_EQ(write(fd, record.data(), record.size()), 135);
    ASSERT_TRUE(ReadUntil(fd, received, "SEND BLOCK\r", milliseconds(3000))) << received;
    EXPECT_EQ(received, "SEND BLOCK\r");
  }
  received.clear();
  ASSERT_EQ(write(fd, "UPLOAD DONE\r", 12), 12);
  ASSERT_TRUE(ReadUntil(fd, received, "THANK YOU\r", milliseconds(3000)));
  // The application, at 9600, reports the sum of what it holds.
  SetSpeed(fd, B9600);
  received.clear();
  bool answered = false;
  for (int attempt = 0; attempt < 20 && !answered; ++attempt) {
    ASSERT_EQ(write(fd, "<0000/FCS?\r", 11), 11);
    answered = ReadUntil(fd, received, "\n", milliseconds(200));
  }
  EXPECT_TRUE(answered);
  EXPECT_NE(received.find("Main:" + Hex4(ImageSum(image))), std::string::npos) << received;
  close(fd);
  EXPECT_EQ(unit.Stop(SIGTERM), 0);

  std::ifstream file(flash, std::ios::binary);
  std::vector<std::uint8_t> held((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(held == image);
}

// The report's lines as they are, once there are `count` of them; fewer when they do not come.
std::vector<std::string> ReportLines(const fs::path& report, std::size_t count) {
  std::vector<std::string> lines;
  for (auto deadline = Clock::now() + milliseconds(5000); Clock::now() < deadline; usleep(20000)) {
    lines.clear();
    std::ifstream file(report);
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    if (lines.size() >= count) break;
  }
  return lines;
}

double Figure(const std::string& line, const std::string& key) {
  std::size_t at = line.find(" " + key + "=");
  return at == std::string::npos ? -1 : std::atof(line.c_str() + at + key.size() + 2);
}

TEST(ProgramTest, TheReportTellsForEachJobHowLongTheUnitWaitedForTheUtility) {
  TempDir dir;
  fs::path report = dir.path / "answers.txt";
  UnitProcess unit(
      {"--quiet", "--power-on-delay", "0", "--erase-ms", "100", "--boot-ms", "100", "--report", report.string()});
  int fd = OpenLine(unit.FirstLine(), B57600);
  ASSERT_GE(fd, 0);
  std::string received;
  ASSERT_TRUE(Handshake(fd, received));
  usleep(200000);  // a utility slow to say "GO"
  ASSERT_EQ(write(fd, "GO\r", 3), 3);
  ASSERT_TRUE(ReadUntil(fd, received, "SEND BLOCK\r", milliseconds(3000)));
  std::string record = RecordsOf(MakeImage(0x30, 1))[0];
  ASSERT_EQ(write(fd, record.data(), record.size()), 135);
  received.clear();
  ASSERT_TRUE(ReadUntil(fd, received, "SEND BLOCK\r", milliseconds(3000)));
  ASSERT_EQ(write(fd, "UPLOAD DONE\r", 12), 12);
  ASSERT_TRUE(ReadUntil(fd, received, "THANK YOU\r", milliseconds(3000)));
  EXPECT_TRUE(ReportLines(report, 0).empty()) << "the job goes on until the unit is switched off";

  // The next job's handshake finds the application running: the operator switches off and on,
  // and the job before is reported.
  usleep(300000);
  received.clear();
  ASSERT_TRUE(Handshake(fd, received));
  std::vector<std::string> lines = ReportLines(report, 1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("job=1 answered=3 ", 0), 0u) << lines[0];
  EXPECT_GE(Figure(lines[0], "waited_s"), 0.2) << lines[0];
  EXPECT_GE(Figure(lines[0], "longest_s"), 0.2) << lines[0];
  EXPECT_GT(Figure(lines[0], "job_s"), Figure(lines[0], "waited_s")) << lines[0];
  EXPECT_EQ(Figure(lines[0], "restart_wait_s"), 0) << "no query came after the restart";

  // The job the unit is in when it is stopped is reported too: "READY", still unanswered.
  close(fd);
  EXPECT_EQ(unit.Stop(SIGTERM), 0);
  lines = ReportLines(report, 2);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].rfind("job=2 answered=0 waited_s=0.000000 ", 0), 0u) << lines[1];
}

TEST(ProgramTest, WithTheJumpersFittedTheTerminalCarriesAFactoryBootstrap) {
  UnitProcess unit({"--quiet", "--jumpers", "--powered", "--manual-power"});
  std::string path = unit.FirstLine();
  int fd = OpenLine(path, B19200);
  ASSERT_GE(fd, 0);
  // A zero byte every 100 ms until the ROM, which listens a little after power-up, answers.
  std::string identification;
  for (int attempt = 0; attempt < 20 && identification.empty(); ++attempt) {
    ASSERT_EQ(write(fd, ZeroByte().data(), 1), 1);
    ReadUntil(fd, identification, "\xD5", milliseconds(100));
  }
  EXPECT_EQ(identification, "\xD5");
  struct Step {
    std::string bytes, answer;
  };
  const Step steps[] = {
      {Loader1(), "\x22"},
      {Loader2(), "\x55"},
      {FrameOf(":020000040008F2").bytes, "\xF4"},
      {FrameOf(":10000000FA08E80053454E4420424C4F434B0D0044").bytes, "\x44"},
      {FrameOf(":00000001FF").bytes, "\xFF"},
  };
  for (const Step& step : steps) {
    std::string received;
    ASSERT_EQ(write(fd, step.bytes.data(), step.bytes.size()), ssize_t(step.bytes.size()));
    ASSERT_TRUE(ReadUntil(fd, received, step.answer, milliseconds(3000))) << step.bytes.size();
    EXPECT_EQ(received, step.answer);
  }
  // The programmer talks at 38400 only.
  SetSpeed(fd, B38400);
  std::string received;
  EXPECT_TRUE(Handshake(fd, received));
  EXPECT_EQ(received, "READY\r");
  close(fd);
  EXPECT_EQ(unit.Stop(SIGTERM), 0);
}

TEST(ProgramTest, ATerminalCarriesTheBytesOfLineErrorsButNotTheirFlags) {
  UnitProcess unit({"--quiet", "--powered", "--manual-power", "--line-error", "2:overrun", "--line-error", "4:break",
                    "--line-error", "5:framing"});
  int fd = OpenLine(unit.FirstLine(), B38400);
  ASSERT_GE(fd, 0);
  std::string received;
  for (int attempt = 0; attempt < 100 && received.find("Y\r") == std::string::npos; ++attempt) {
    ASSERT_EQ(write(fd, "U", 1), 1);
    ReadUntil(fd, received, "Y\r", milliseconds(50));
  }
  // "READY\r": the overrun's E lost, the break a zero byte in place of D, the framing error unseen.
  EXPECT_EQ(received, std::string("RA\0Y\r", 5));
  close(fd);
  EXPECT_EQ(unit.Stop(SIGTERM), 0);
}

// Waits until the terminal behind fd has gone away, reading past what still comes.
bool HangsUp(int fd, milliseconds limit) {
  for (auto deadline = Clock::now() + limit; Clock::now() < deadline;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    if (p.revents & (POLLHUP | POLLERR)) return true;
    char buffer[256];
    if (read(fd, buffer, sizeof buffer) < 0 && errno == EIO) return true;
  }
  return false;
}

TEST(ProgramTest, APulledAdapterTakesTheTerminalAwayAndANewOneTakesItsPlace) {
  TempDir dir;
  fs::path link = dir.path / "unit";
  UnitProcess unit({"--quiet", "--powered", "--manual-power", "--erase-ms", "100", "--pull-adapter", "0:300", "--link",
                    link.string()});
  const std::string first = unit.FirstLine();
  int fd = OpenLine(link.string(), B57600);
  ASSERT_GE(fd, 0);
  std::string received;
  ASSERT_TRUE(Handshake(fd, received));
  ASSERT_EQ(write(fd, "GO\r", 3), 3);
  // As the transfer begins, the adapter goes: the line hangs up, the device and the link vanish.
  EXPECT_TRUE(HangsUp(fd, milliseconds(3000)));
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
  EXPECT_FALSE(fs::exists(first));
  close(fd);
  // Back: a new terminal, told on a line of its own and linked where the old one was.
  const std::string second = unit.Line(2);
  ASSERT_EQ(second.rfind("/dev/pts/", 0), 0u) << second;
  EXPECT_EQ(fs::read_symlink(link), second);
  fd = OpenLine(link.string(), B57600);
  ASSERT_GE(fd, 0);
  // The unit went on waiting for the first block; it takes it through the new terminal.
  const std::string record = RecordsOf(MakeImage(0x30, 1)).front();
  received.clear();
  ASSERT_EQ(write(fd, record.data(), record.size()), 135);
  EXPECT_TRUE(ReadUntil(fd, received, "SEND BLOCK\r", milliseconds(3000))) << received;
  close(fd);
  EXPECT_EQ(unit.Stop(SIGTERM), 0);
}

TEST(ProgramTest, HelpAndBadOptions) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    const char* said;
  };
  for (const Case& c : {Case{{"--help"}, 0, "Usage: vxfflash-unit"}, Case{{"--what"}, 2, ""}}) {
    SCOPED_TRACE(c.arguments.front());
    UnitProcess unit(c.arguments);
    EXPECT_NE(unit.AllOutput().find(c.said), std::string::npos);
    EXPECT_EQ(unit.Wait(), c.status);
  }
}

}  // namespace
}  // namespace vxf::sim::testing
