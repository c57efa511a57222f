// vxfflash-cli as a script runs it: exit statuses, the one line on standard error for each
// mistake or failure, `ports` on a machine whose port map names a pseudo-terminal, and uploads
// through the real serial driver to the simulated unit on a terminal.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "CliTestSupport.h"
#include "Subprocess.h"
#include "cli/Usage.h"
#include "generated/Version.h"
#include "support/TempDir.h"

namespace vxf::cli::testing {
namespace {

// Runs the built programs as separate processes, each given a temporary directory for its
// configuration, state, home and port locks through the variables Environment sets, so every port
// map and record a test writes lives under dir.
class CliProgramTest : public ::testing::Test {
 protected:
  CliProgramTest() {
    // Makes the directories Environment names and the work directory in advance; config/vxfflash
    // has to exist before MapPorts writes the port map into it. The app directory is left for the
    // program itself.
    for (const char* sub : {"/config/vxfflash", "/state", "/home", "/work", "/lock"})
      std::filesystem::create_directories(dir.path() + sub);
  }
  // Every run of vxfflash-cli here goes through this, with Environment(); 60 s is the default
  // limit, and the sixteen-unit run asks for 120 s.
  ProgramRun Cli(std::vector<std::string> arguments, int timeoutMs = 60000) const {
    return RunProgram(VXF_CLI_PROGRAM, arguments, Environment(), timeoutMs);
  }
  // XDG_CONFIG_HOME puts the port map at PortMapPath, which `ports` reports on its first line;
  // VXF_LOCK_DIR is where the program keeps port locks, which the interrupt and lock-holder tests
  // look into.
  std::map<std::string, std::string> Environment() const {
    return {{"XDG_CONFIG_HOME", dir.path() + "/config"},
            {"XDG_STATE_HOME", dir.path() + "/state"},
            {"HOME", dir.path() + "/home"},
            {"VXF_LOCK_DIR", LockDirectory()}};
  }
  std::string LockDirectory() const { return dir.path() + "/lock"; }
  // Work("") gives the work directory with a trailing slash; the sample-maker test uses it as the
  // current directory and checks that it stays empty.
  std::string Work(const std::string& name) const { return dir.path() + "/work/" + name; }
  // Binary, so "\r\n" in the content is written as given; returns the path to pass on the command
  // line.
  std::string Write(const std::string& name, const std::string& content) const {
    std::ofstream(Work(name), std::ios::binary) << content;
    return Work(name);
  }
  // Each call replaces the whole map, since the stream truncates the file.
  void MapPorts(const std::string& text) const { std::ofstream(PortMapPath()) << text; }
  std::string PortMapPath() const { return dir.path() + "/config/vxfflash/ports"; }
  std::string App() const { return dir.path() + "/app"; }

  vxf::testing::TempDir dir;
};

// Each case is checked for its exit status and for exactly one line on standard error that begins
// "vxfflash-cli: ".
TEST_F(CliProgramTest, EveryMistakeAndFailureIsOneLineOnStandardErrorAndANonZeroExit) {
  // 256 bytes are two 128-byte blocks: a valid image for the cases whose fault lies elsewhere.
  std::string firmware = Write("fw.h86", IntelHexOf(PatternBytes(256)));
  std::string notes = Write("notes.txt", "hello");
  // A record with non-hex characters; its case expects no particular text, only the one prefixed
  // line and exit 1.
  std::string broken = Write("broken.h86", ":10000000ZZ\r\n");
  std::string missing = dir.path() + "/nothing";
  // COM6 names a path that does not exist and COM7 one that exists but is no serial port, so the
  // two give different reasons.
  MapPorts("COM6=" + missing + "\nCOM7=/dev/null\n");
  // The advice both COM6 cases end with, upload and factory alike.
  std::string remap6 = "connect the adapter, or map COM 6 to its device in " + PortMapPath();
  struct Case {
    std::vector<std::string> arguments;
    int exit;
    std::string error;
  };
  // The first four cases are command-line mistakes (kExitUsage); the rest get as far as a job and
  // fail it (kExitJobFailed), so their messages carry the port.
  const Case cases[] = {
      {{"upload", "--port", "1", Work("missing.h86")}, kExitUsage, Work("missing.h86") + ": no such file"},
      {{"upload", "--port", "1", "--baud", "fast", firmware},
       kExitUsage,
       "--baud: 'fast' is not a valid integer value"},
      {{"fetch", firmware}, kExitUsage, "unknown command 'fetch': the commands are convert, upload, factory and ports"},
      {{"upload", "--port", "1", "--verify", firmware}, kExitUsage, "unknown option '--verify' (see --help)"},
      {{"upload", "--simulate", "--port", "1", notes, "--app-dir", App()},
       kExitJobFailed,
       "COM1: Unexpected file extension (TXT), choose another file"},
      {{"upload", "--port", "6", firmware, "--app-dir", App()},
       kExitJobFailed,
       "COM6: Port did not open on Com 6 at 38400 baud: " + missing + " (COM 6) does not exist: " + remap6},
      {{"upload", "--port", "7", firmware, "--app-dir", App()},
       kExitJobFailed,
       "COM7: Port did not open on Com 7 at 38400 baud: /dev/null (COM 7) is not a serial port: map COM 7 to its "
       "device in " +
           PortMapPath()},
      {{"factory", "--port", "6", "--app-dir", App()},
       kExitJobFailed,
       "COM6: Com Port failed to open: " + missing + " (COM 6) does not exist: " + remap6},
      {{"convert", broken, "--app-dir", App()}, kExitJobFailed, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    ProgramRun run = Cli(c.arguments);
    EXPECT_EQ(run.exitCode, c.exit);
    auto lines = LinesOf(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_TRUE(lines[0].starts_with("vxfflash-cli: ")) << lines[0];
    // An empty expected error means that only the prefix and the single line are checked.
    if (!c.error.empty()) {
      EXPECT_EQ(lines[0], "vxfflash-cli: " + c.error);
    }
    // A command-line mistake must stop before any job, so standard output stays empty.
    if (c.exit == kExitUsage) {
      EXPECT_EQ(run.out, "") << "nothing ran";
    }
  }
}

TEST_F(CliProgramTest, HelpTellsTheCommandsAndTheExitStatus) {
  ProgramRun run = Cli({"--help"});
  EXPECT_EQ(run.exitCode, kExitSucceeded);
  // The whole help text must match UsageText(); the loop below then checks the parts a script
  // relies on.
  EXPECT_EQ(run.out, UsageText());
  for (const char* text : {"convert FILE", "upload --port N FILE", "factory --port N", "ports", "Exit status:",
                           "  0  every job succeeded", "  1  a job failed", "  2  the command line is wrong"})
    EXPECT_NE(run.out.find(text), std::string::npos) << text;
  EXPECT_EQ(run.err, "");
}

TEST_F(CliProgramTest, VersionIsTheProgramsNameAndTheProjectsVersionAlone) {
  const std::pair<std::string, std::string> programs[] = {{VXF_CLI_PROGRAM, "vxfflash-cli " VXF_VERSION "\n"},
                                                          {VXF_UNIT_PROGRAM, "vxfflash-unit " VXF_VERSION "\n"},
                                                          {VXF_SAMPLE_PROGRAM, "vxfflash-sample " VXF_VERSION "\n"}};
  for (const auto& [program, version] : programs) {
    // Each of the three programs is run with an empty environment map; --version needs none of the
    // test's directories.
    ProgramRun run = RunProgram(program, {"--version"}, {});
    EXPECT_EQ(run.exitCode, 0) << program;
    EXPECT_EQ(run.out, version);
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(CliProgramTest, TheSampleMakerWritesOnlyTheFileItIsGiven) {
  // Run in the work directory, where a mistaken option would become a file.
  const std::filesystem::path before = std::filesystem::current_path();
  // The current directory changes for the whole process until it is restored below, so a name such
  // as "small.h86" or an option mistaken for a file would land in the work directory.
  std::filesystem::current_path(Work(""));
  struct Case {
    std::vector<std::string> arguments;
    int exit;
    std::string out, err;
  };
  const std::string usage = "Usage: vxfflash-sample FILE [BLOCKS]\n";
  // --help wins wherever it stands, even after FILE; 0, 8193 and "3x" fail BLOCKS alike; each of
  // these runs must write nothing.
  const Case cases[] = {
      {{"--help"}, 0, usage, ""},
      {{"small.h86", "--help"}, 0, usage, ""},
      {{"--bogus", "small.h86"}, 2, "", "vxfflash-sample: unknown option '--bogus' (see --help)\n"},
      {{"-b", "small.h86"}, 2, "", "vxfflash-sample: unknown option '-b' (see --help)\n"},
      {{}, 2, "", "vxfflash-sample: no FILE to write (see --help)\n"},
      {{"small.h86", "3", "4"}, 2, "", "vxfflash-sample: too many arguments: FILE and BLOCKS at most (see --help)\n"},
      {{"small.h86", "0"},
       2,
       "",
       "vxfflash-sample: BLOCKS must be 1 to 8192 (addresses stay below 1 MiB) (see --help)\n"},
      {{"small.h86", "8193"},
       2,
       "",
       "vxfflash-sample: BLOCKS must be 1 to 8192 (addresses stay below 1 MiB) (see --help)\n"},
      {{"small.h86", "3x"},
       2,
       "",
       "vxfflash-sample: BLOCKS must be 1 to 8192 (addresses stay below 1 MiB) (see --help)\n"},
  };
  for (const Case& c : cases) {
    ProgramRun run = RunProgram(VXF_SAMPLE_PROGRAM, c.arguments, {});
    EXPECT_EQ(run.exitCode, c.exit) << run.err;
    // starts_with, since help may print more after its usage line.
    EXPECT_TRUE(run.out.starts_with(c.out)) << run.out;
    EXPECT_EQ(run.err, c.err);
    // Checked after each case, so the first case to write a file is the one named.
    EXPECT_TRUE(std::filesystem::is_empty(Work("")))
        << "a file was written for " << ::testing::PrintToString(c.arguments);
  }
  // "--" lets a file's name begin with '-'; three blocks of 128 bytes are 24 data records.
  ProgramRun run = RunProgram(VXF_SAMPLE_PROGRAM, {"--", "-small.h86", "3"}, {});
  std::filesystem::current_path(before);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::ifstream in(Work("-small.h86"));
  int data = 0, end = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(":10")) ++data;
    // The end-of-file record must appear exactly once.
    if (line.starts_with(":00000001FF")) ++end;
  }
  EXPECT_EQ(data, 24);
  EXPECT_EQ(end, 1);
  // The sample file must also be accepted by convert, so the sample maker's output is a usable
  // image.
  ProgramRun convert = Cli({"convert", Work("-small.h86"), "--app-dir", App()});
  EXPECT_EQ(convert.exitCode, kExitSucceeded) << convert.out << convert.err;
}

TEST_F(CliProgramTest, PortsTellsWhatEachComPortIsAndWhetherItOpens) {
  // A pseudo-terminal: its slave side, named by ptsname, is a real terminal that the program can
  // open as COM1 and COM40.
  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  std::string terminal = ::ptsname(master);
  // The map's fourth line, "not a port line", is the one the warning on standard error names; the
  // comment line and the two port lines come before it.
  std::string map = "# test machine\nCOM1=" + terminal + "\nCOM2=/dev/null\nnot a port line\n";
  // COM3 to COM9 all name one missing path, so each of the nine COM lines has its own mapping.
  for (int port = 3; port <= 9; ++port) map += "COM" + std::to_string(port) + "=" + dir.path() + "/none\n";
  map += "COM40=" + terminal + "\n";
  MapPorts(map);
  ProgramRun run = Cli({"ports"});
  ::close(master);
  EXPECT_EQ(run.exitCode, kExitSucceeded);
  auto lines = LinesOf(run.out);
  // Twelve lines at least: the map line, COM1 to COM9, COM40, then the adapters' line.
  ASSERT_GE(lines.size(), 12u) << run.out;
  EXPECT_EQ(lines[0], "Port map: " + PortMapPath());
  EXPECT_EQ(lines[1], "COM1 = " + terminal + " (port map): can be opened");
  EXPECT_EQ(lines[2],
            "COM2 = /dev/null (port map): cannot be opened: /dev/null (COM 2) is not a serial port: map "
            "COM 2 to its device in " +
                PortMapPath());
  // lines[1] to lines[9] are COM1 to COM9 in order, so lines[9] is COM9.
  EXPECT_EQ(lines[9], "COM9 = " + dir.path() + "/none (port map): cannot be opened: " + dir.path() +
                          "/none (COM 9) does not exist: connect the adapter, or map COM 9 to its device in " +
                          PortMapPath());
  // The ports mapped above 9 follow.
  EXPECT_EQ(lines[10], "COM40 = " + terminal + " (port map): can be opened");
  // Then this machine's adapters, or the places where it looked for them (tests/cli/ports_tests.cpp).
  EXPECT_TRUE(lines[11].starts_with("Serial adapters that no COM port maps")) << lines[11];
  // The unreadable map line is a warning, not a failure: the exit status stays 0 above.
  EXPECT_EQ(LinesOf(run.err), std::vector<std::string>{"vxfflash-cli: " + PortMapPath() +
                                                       ": line 4 is not understood and is ignored (expected "
                                                       "COMn=/path/to/device)"});
}

TEST_F(CliProgramTest, TwoSimulatedUnitsWhereOneFailsExitWithOneAndSayWhichFailed) {
  std::string firmware = Write("fw.h86", IntelHexOf(PatternBytes(30 * 128)));
  // The fault "10@2" is expected to stop only COM2's job; COM1 on the same run must still succeed.
  ProgramRun run = Cli(
      {"upload", "--simulate", "--port", "1", "--port", "2", firmware, "--app-dir", App(), "--sim-fail-after", "10@2"});
  // A single failed job is enough to make the exit status 1.
  EXPECT_EQ(run.exitCode, kExitJobFailed);
  EXPECT_TRUE(HasLineStarting(run.out, "COM1: succeeded: Software Upload complete")) << run.out;
  EXPECT_TRUE(HasLineStarting(run.out, "COM2: failed: Software upload halted: Upload failed")) << run.out;
  // Standard error names only the failing job, COM2.
  EXPECT_EQ(LinesOf(run.err), std::vector<std::string>{"vxfflash-cli: COM2: Software upload halted: Upload failed"});
}

TEST_F(CliProgramTest, AJobLineTheRecordCannotTakeIsAnErrorAndExitsWithOne) {
  std::string firmware = Write("fw.h86", IntelHexOf(PatternBytes(40 * 128)));
  std::string record = Work("station.csv");
  // The first run makes the record: two lines, which the test takes to be a header line and this
  // job's line.
  ProgramRun first = Cli({"upload", "--simulate", "--port", "1", firmware, "--app-dir", App(), "--record", record});
  ASSERT_EQ(first.exitCode, kExitSucceeded) << first.err;
  // The record grown past what the other files of a job take, with whole lines.
  std::vector<std::string> lines = LinesOf(dir.Read("work/station.csv"));
  ASSERT_EQ(lines.size(), 2u);
  {
    // Whole copies of the job's line are appended until the record is at least 64 KiB, bigger than
    // any other file the second run needs to write.
    std::ofstream grow(record, std::ios::binary | std::ios::app);
    for (std::uintmax_t size = std::filesystem::file_size(record); size < 64 * 1024; size += lines[1].size() + 1)
      grow << lines[1] << "\n";
  }
  const std::string before = dir.Read("work/station.csv");
  // As on a full disk: the program may write files no larger than the record is now (the
  // signal the limit raises is ignored, so the write fails with EFBIG). The block file the first
  // run made is uploaded as it is, so that the job itself writes no large file.
  const std::string limited = "trap '' XFSZ; exec prlimit --fsize=" + std::to_string(before.size()) + " -- \"$@\"";
  // With sh -c, "sh" becomes $0, so "$@" is the program path followed by its arguments, which
  // prlimit then runs.
  std::vector<std::string> arguments = {"-c", limited, "sh", VXF_CLI_PROGRAM};
  for (std::string argument :
       std::vector<std::string>{"upload", "--simulate", "--port", "1", "--app-dir", App(), "--record", record})
    arguments.push_back(argument);
  // The block file the first run wrote beside fw.h86 is uploaded directly, so this job need not
  // write a converted image under the limit.
  arguments.push_back(Work("fw.VXF"));
  ProgramRun run = RunProgram("/bin/sh", arguments,
                              {{"XDG_CONFIG_HOME", dir.path() + "/config"},
                               {"XDG_STATE_HOME", dir.path() + "/state"},
                               {"HOME", dir.path() + "/home"}});
  // The upload itself succeeded, yet the exit status is 1 because the record could not take the
  // job's line.
  EXPECT_EQ(run.exitCode, kExitJobFailed) << run.out << run.err;
  // The unit took the image; only its line is missing, and that is said.
  EXPECT_EQ(LinesOf(run.out).back(), "COM1: succeeded: Software Upload complete") << run.out;
  EXPECT_EQ(run.err, "vxfflash-cli: COM1: the job's line could not be added to the record " + record + ": " +
                         std::strerror(EFBIG) + "\n");
  // Comparing the whole file proves that nothing was added, not even part of a line.
  EXPECT_EQ(dir.Read("work/station.csv"), before) << "nothing, not even part of a line, was added";
}

TEST_F(CliProgramTest, AnUploadThroughTheSerialDriverToTheUnitOnATerminal) {
  // Real time, so the unit is quick: short erase, switched on soon after the first "U".
  std::string flash = dir.path() + "/flash.bin";
  // --link gives the path the CLI opens as COM4; --flash-out is where the unit writes its flash,
  // which is read back after Stop.
  BackgroundProgram unit(VXF_UNIT_PROGRAM, {"--link", dir.path() + "/unit", "--quiet", "--erase-ms", "100",
                                            "--power-on-delay", "100", "--flash-out", flash});
  // A first line from the unit is awaited before the link is mapped and used.
  ASSERT_FALSE(unit.FirstLine().empty());
  MapPorts("COM4=" + dir.path() + "/unit\n");
  // 12 × 128 − 5 = 1531 bytes: twelve blocks, the last one short by five.
  auto data = PatternBytes(12 * 128 - 5);
  std::string firmware = Write("fw.h86", IntelHexOf(data));
  ProgramRun run = Cli({"upload", "--port", "4", firmware, "--app-dir", App(), "--capture"});
  EXPECT_EQ(run.exitCode, kExitSucceeded) << run.out << run.err;
  EXPECT_EQ(LinesOf(run.out).back(), "COM4: succeeded: Software Upload complete");
  // Block 6 of 12 is exactly 50%.
  EXPECT_TRUE(HasLineStarting(run.out, "COM4: 50% Sending block 6 of 12..."));
  EXPECT_EQ(run.err, "");
  // Stop must report a clean exit of the unit program before its flash file is read.
  EXPECT_EQ(unit.Stop(), 0);
  std::ifstream written(flash, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(bytes == FlashHolding(data)) << "the unit's flash holds the image";
  // --capture writes the dialogue to Capture.txt; "[out]GO" shows that the CLI sent GO to the
  // unit.
  EXPECT_NE(dir.Read("app/Capture.txt").find("[out]GO"), std::string::npos);
}

// Sixteen units on COM1 to COM16 through the port map, and one more named by its device path, all
// in one run: each unit's flash ends up holding the image, and each job is named by its port.
TEST_F(CliProgramTest, SixteenMappedUnitsAndOneOnADevicePathInOneRun) {
  constexpr int kMapped = 16;
  std::vector<std::unique_ptr<BackgroundProgram>> units;
  std::string map;
  // Units 1 to 17, each on its own link and flash file; unit17 is left out of the map.
  for (int unit = 1; unit <= kMapped + 1; ++unit) {
    std::string name = dir.path() + "/unit" + std::to_string(unit);
    units.push_back(std::make_unique<BackgroundProgram>(
        VXF_UNIT_PROGRAM, std::vector<std::string>{"--link", name, "--quiet", "--erase-ms", "100", "--power-on-delay",
                                                   "100", "--flash-out", name + ".bin"}));
    ASSERT_FALSE(units.back()->FirstLine().empty());
    // Only units 1 to 16 are mapped, so COM1 to COM16 are mapped ports and unit17 is reached only
    // by its path.
    if (unit <= kMapped) map += "COM" + std::to_string(unit) + "=" + name + "\n";
  }
  MapPorts(map);
  auto data = PatternBytes(12 * 128 - 5);
  std::string firmware = Write("fw.h86", IntelHexOf(data));
  const std::string path = dir.path() + "/unit17";
  // "1-16" names sixteen mapped ports in one option; the second --port is a device path, not a
  // number.
  ProgramRun run = Cli({"upload", "--port", "1-16", "--port", path, firmware, "--app-dir", App()}, 120000);
  EXPECT_EQ(run.exitCode, kExitSucceeded) << run.out << run.err;
  EXPECT_EQ(run.err, "");
  for (int port = 1; port <= kMapped; ++port)
    EXPECT_TRUE(HasLineStarting(run.out, "COM" + std::to_string(port) + ": succeeded: Software Upload complete"))
        << port;
  // COM12 checks a two-digit port by name; the path job is named by its path in its lines.
  EXPECT_TRUE(HasLineStarting(run.out, "COM12: Port is open on Com 12 at 38400 baud")) << run.out;
  EXPECT_TRUE(HasLineStarting(run.out, path + ": Port is open on " + path + " at 38400 baud")) << run.out;
  EXPECT_TRUE(HasLineStarting(run.out, path + ": succeeded: Software Upload complete")) << run.out;
  EXPECT_TRUE(HasLineStarting(run.out, "Summary of 17 units: 17 succeeded, 0 failed")) << run.out;
  // Each job its own folder: COM12's remembers its port for the window, the path's names the device.
  EXPECT_EQ(dir.Read("app/COM12/commsUP.txt"), "12,38400\r\n");
  EXPECT_TRUE(std::filesystem::is_directory(App() + "/unit17"));
  EXPECT_FALSE(std::filesystem::exists(App() + "/unit17/commsUP.txt"));
  for (int unit = 1; unit <= kMapped + 1; ++unit) {
    SCOPED_TRACE(unit);
    // units is indexed from 0, unit numbers from 1.
    EXPECT_EQ(units[unit - 1]->Stop(), 0);
    std::ifstream written(dir.path() + "/unit" + std::to_string(unit) + ".bin", std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(bytes == FlashHolding(data)) << "the unit's flash holds the image";
  }
}

TEST_F(CliProgramTest, AnAdapterPulledOutThroughTheSerialDriverIsNamedAsTheCause) {
  // The unit's terminal goes away after 5 blocks, as a USB adapter's device does when pulled.
  BackgroundProgram unit(VXF_UNIT_PROGRAM, {"--link", dir.path() + "/unit", "--quiet", "--erase-ms", "100",
                                            "--power-on-delay", "100", "--pull-adapter", "5"});
  ASSERT_FALSE(unit.FirstLine().empty());
  MapPorts("COM4=" + dir.path() + "/unit\n");
  std::string firmware = Write("fw.h86", IntelHexOf(PatternBytes(12 * 128)));
  ProgramRun run = Cli({"upload", "--port", "4", firmware, "--app-dir", App()});
  EXPECT_EQ(run.exitCode, kExitJobFailed) << run.out << run.err;
  // The last line must name the adapter's disconnection, not a timeout.
  EXPECT_EQ(LinesOf(run.out).back(), "COM4: failed: The serial adapter for Com 4 was disconnected") << run.out;
  EXPECT_EQ(unit.Stop(), 0);
}

TEST_F(CliProgramTest, AFactoryJobThroughTheSerialDriverCopesWithTheUnitsPowerUpGlitch) {
  // A terminal carries no line-error flags, so the byte the unit's line says as it comes on
  // arrives as a plain byte, soon after the zero byte: it must not be taken for the chip's answer.
  BackgroundProgram unit(VXF_UNIT_PROGRAM, {"--link", dir.path() + "/unit", "--quiet", "--jumpers", "--erase-ms", "100",
                                            "--power-on-delay", "100"});
  ASSERT_FALSE(unit.FirstLine().empty());
  MapPorts("COM2=" + dir.path() + "/unit\n");
  ProgramRun run = Cli({"factory", "--port", "2", "--app-dir", App(), "--capture"});
  EXPECT_EQ(run.exitCode, kExitSucceeded) << run.out << run.err;
  EXPECT_TRUE(LinesOf(run.out).back().starts_with("COM2: succeeded: Factory Upload completed in ")) << run.out;
  // The glitch byte appears in the capture as "no identification", and the job still succeeds
  // after it.
  EXPECT_NE(dir.Read("app/Capture.txt").find("[err]no identification: "), std::string::npos);
  EXPECT_EQ(unit.Stop(), 0);
}

TEST_F(CliProgramTest, AnInterruptGivesTheJobsUpAndReleasesThePorts) {
  // --never-power: the unit never answers, so the job can't leave the handshake.
  BackgroundProgram unit(VXF_UNIT_PROGRAM, {"--link", dir.path() + "/unit", "--quiet", "--never-power"});
  ASSERT_FALSE(unit.FirstLine().empty());
  MapPorts("COM4=" + dir.path() + "/unit\n");
  std::string firmware = Write("fw.h86", IntelHexOf(PatternBytes(128)));
  // The unit never answers: without the interrupt the window would send "U" for 12 seconds.
  ProgramRun run = RunProgram(VXF_CLI_PROGRAM, {"upload", "--port", "4", firmware, "--app-dir", App(), "--capture"},
                              Environment(), 60000, 3000);
  EXPECT_EQ(run.exitCode, kExitJobFailed);
  // Only the handshake's "U" went out: the unit holds what it held.
  const std::string reason = "interrupted before the upload began: the unit was not changed";
  EXPECT_EQ(LinesOf(run.out).back(), "COM4: failed: " + reason);
  EXPECT_EQ(LinesOf(run.err), std::vector<std::string>{"vxfflash-cli: COM4: " + reason});
  // "[out]U" in the capture shows that the handshake's bytes were the only thing sent.
  EXPECT_NE(dir.Read("app/Capture.txt").find("[out]U"), std::string::npos);
  // Released: the port opens again at once.
  ProgramRun ports = Cli({"ports"});
  // A fresh `ports` run can open COM4 at once, so the interrupted run left no port open.
  EXPECT_TRUE(HasLineStarting(ports.out, "COM4 = " + dir.path() + "/unit (port map): can be opened")) << ports.out;
  // An empty lock directory shows that the interrupted run removed its lock file.
  EXPECT_TRUE(std::filesystem::is_empty(LockDirectory()));
}

TEST_F(CliProgramTest, AnInterruptDuringTheTransferSaysTheUnitIsLeftWithoutFirmware) {
  BackgroundProgram unit(VXF_UNIT_PROGRAM,
                         {"--link", dir.path() + "/unit", "--quiet", "--erase-ms", "100", "--power-on-delay", "100"});
  ASSERT_FALSE(unit.FirstLine().empty());
  MapPorts("COM4=" + dir.path() + "/unit\n");
  // 400 records take 16 s at 38400 baud: the interrupt comes well inside the transfer.
  std::string firmware = Write("fw.h86", IntelHexOf(PatternBytes(400 * 128)));
  const std::string record = Work("line.jsonl");
  ProgramRun run =
      RunProgram(VXF_CLI_PROGRAM, {"upload", "--port", "4", firmware, "--app-dir", App(), "--json", "--record", record},
                 Environment(), 60000, 3000);
  EXPECT_EQ(run.exitCode, kExitJobFailed);
  const std::string reason =
      "interrupted: the unit is left without working firmware; switch it off and on, then upload again";
  // The reason as it must appear inside a JSON object, both in the verdict and in the record.
  const std::string json = "\"reason\":\"" + reason + "\"";
  ASSERT_FALSE(LinesOf(run.out).empty());
  const std::string verdict = LinesOf(run.out).back();
  // The verdict is the last line, and its first fields come in this order: event, port, result.
  EXPECT_TRUE(verdict.starts_with("{\"event\":\"verdict\",\"port\":\"COM4\",\"result\":\"failed\"")) << verdict;
  EXPECT_NE(verdict.find(json), std::string::npos) << verdict;
  // A "transfer" phase event shows that the interrupt came during the transfer, which chooses this
  // reason over the one before the upload.
  EXPECT_NE(run.out.find("\"phase\":\"transfer\""), std::string::npos) << run.out;
  EXPECT_EQ(LinesOf(run.err), std::vector<std::string>{"vxfflash-cli: COM4: " + reason});
  // The .jsonl record's first line is this job's entry and carries the same reason.
  std::ifstream in(record);
  std::string line;
  std::getline(in, line);
  EXPECT_NE(line.find(json), std::string::npos) << line;
  EXPECT_EQ(unit.Stop(), 0);
}

TEST_F(CliProgramTest, APortAnotherProgramHoldsIsNamedWithItsHolderByPorts) {
  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  std::string terminal = ::ptsname(master);
  MapPorts("COM1=" + terminal + "\n");
  // A terminal program's lock file, naming this test's own process as the holder.
  const std::string lockFile = LockDirectory() + "/LCK..pts_" + terminal.substr(std::string("/dev/pts/").size());
  // The process id is right-aligned in ten columns and ends with a newline, the plain-text lock
  // file form that terminal programs write.
  std::ofstream(lockFile) << std::string(10 - std::to_string(::getpid()).size(), ' ') << ::getpid() << "\n";
  std::string self;
  // The test's own command name, which `ports` should report as the holder of the port.
  std::getline(std::ifstream("/proc/self/comm"), self);
  ProgramRun held = Cli({"ports"});
  // With the lock file removed, the second run must find the port free.
  std::filesystem::remove(lockFile);
  ProgramRun free = Cli({"ports"});
  ::close(master);
  EXPECT_TRUE(HasLineStarting(held.out, "COM1 = " + terminal + " (port map): cannot be opened: " + terminal +
                                            " (COM 1) is in use by another program (" + self + ", process " +
                                            std::to_string(::getpid()) + "): close that program, then try again"))
      << held.out;
  EXPECT_TRUE(HasLineStarting(free.out, "COM1 = " + terminal + " (port map): can be opened")) << free.out;
}

}  // namespace
}  // namespace vxf::cli::testing
