// Software Uploads from the command line against simulated units: the flash each unit ends up
// holding, the verdict read from the window, the exit status, and several units at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "CliTestSupport.h"
#include "cli/Usage.h"

namespace vxf::cli::testing {
namespace {

using CliUploadTest = CliSessionTest;

TEST_F(CliUploadTest, EachKindOfFileEndsUpInTheUnitsFlash) {
  // 40 blocks: small enough that the window reports without asking the restarted unit.
  auto data = PatternBytes(40 * 128 - 17);
  Write("fw.h86", IntelHexOf(data));
  Write("fw.bin", data);
  ASSERT_EQ(Run({"convert", work + "/fw.h86"}), kExitSucceeded) << err.str();
  std::filesystem::rename(work + "/fw.VXF", work + "/ready.vxf");
  for (const std::string file : {"fw.h86", "fw.bin", "ready.vxf"}) {
    SCOPED_TRACE(file);
    ASSERT_EQ(Run({"upload", "--simulate", "--port", "3", work + "/" + file, "--app-dir", app}), kExitSucceeded)
        << out.str() << err.str();
    EXPECT_TRUE(UnitHolds(0, FlashHolding(data)));
    EXPECT_TRUE(HasLineStarting(out.str(), "COM3: Switch the unit on now")) << out.str();
    EXPECT_FALSE(HasLineStarting(out.str(), "COM3: This build carries stand-in")) << "a factory matter only";
    EXPECT_EQ(LinesOf(out.str()).back(), "COM3: succeeded: Software Upload complete");
    EXPECT_EQ(err.str(), "");
  }
}

TEST_F(CliUploadTest, TheVerdictIsTheWindowsOwnAndOnlyASuccessExitsWithZero) {
  struct Case {
    std::vector<std::string> faults;
    std::size_t blocks;
    int exit;
    std::string verdict;
  };
  // 2100 blocks make the window query the restarted unit's checksum.
  const Case cases[] = {
      {{}, 2100, kExitSucceeded, "succeeded: Checksums match, Upload successful"},
      {{"--sim-noise", "1:7"}, 300, kExitSucceeded, "succeeded: Software Upload complete"},
      {{"--sim-stuck-byte", "0x100"}, 2100, kExitJobFailed, "failed: Checksums different, Upload failed"},
      {{"--sim-fail-after", "5"}, 40, kExitJobFailed, "failed: Software upload halted: Upload failed"},
      {{"--sim-silent-after", "5", "--stall-timeout", "50"},
       40,
       kExitJobFailed,
       "failed: The unit stopped answering: check its power and cable"},
      {{"--sim-silent"}, 40, kExitJobFailed, "failed: Timed out waiting for response"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.verdict);
    auto data = PatternBytes(c.blocks * 128);
    std::string file = Write("fw" + std::to_string(c.blocks) + ".h86", IntelHexOf(data));
    std::vector<std::string> arguments = {"upload", "--simulate", "--port", "1", file, "--app-dir", app};
    arguments.insert(arguments.end(), c.faults.begin(), c.faults.end());
    EXPECT_EQ(Run(arguments), c.exit) << out.str() << err.str();
    EXPECT_EQ(LinesOf(out.str()).back(), "COM1: " + c.verdict);
    if (c.exit == kExitSucceeded) {
      EXPECT_TRUE(UnitHolds(0, FlashHolding(data)));
      EXPECT_EQ(err.str(), "");
    } else {
      EXPECT_EQ(LinesOf(err.str()), std::vector<std::string>{"vxfflash-cli: COM1: " + c.verdict.substr(8)});
    }
  }
}

TEST_F(CliUploadTest, TwoUnitsAtOnceWhereOneFailsTheOtherStillSucceeds) {
  auto data = PatternBytes(2100 * 128 - 64);
  std::string file = Write("fw.h86", IntelHexOf(data));
  EXPECT_EQ(Run({"upload", "--simulate", "--port", "2", "--port", "5", file, "--app-dir", app, "--sim-fail-after",
                 "300@5", "--capture"}),
            kExitJobFailed);
  ASSERT_EQ(Jobs().size(), 2u);
  EXPECT_EQ(Jobs()[0]->State(), Job::Outcome::Succeeded);
  EXPECT_EQ(Jobs()[1]->State(), Job::Outcome::Failed);
  EXPECT_TRUE(UnitHolds(0, FlashHolding(data)));
  EXPECT_FALSE(UnitHolds(1, FlashHolding(data)));
  EXPECT_TRUE(HasLineStarting(out.str(), "COM2: succeeded: Checksums match, Upload successful")) << out.str();
  EXPECT_TRUE(HasLineStarting(out.str(), "COM5: failed: Software upload halted: Upload failed")) << out.str();
  EXPECT_EQ(LinesOf(err.str()), std::vector<std::string>{"vxfflash-cli: COM5: Software upload halted: Upload failed"});
  // Each unit its own progress, and the file prepared once for both.
  EXPECT_TRUE(HasLineStarting(out.str(), "COM2: 50% Sending block 1050 of 2100..."));
  EXPECT_TRUE(HasLineStarting(out.str(), "COM2: Data file conversion complete, chksum="));
  EXPECT_FALSE(HasLineStarting(out.str(), "COM5: Data file conversion complete"));
  // Each job its own capture log.
  std::string log2 = dir.Read("app/COM2/Capture.txt");
  std::string log5 = dir.Read("app/COM5/Capture.txt");
  EXPECT_NE(log2.find("[out]<0000/FCS?[cr]"), std::string::npos);
  EXPECT_EQ(log5.find("[out]<0000/FCS?[cr]"), std::string::npos) << "COM 5 stopped before the query";
  EXPECT_NE(log5.find("[out]U"), std::string::npos);
}

TEST_F(CliUploadTest, EachUnitsFlashGoesToItsFlashOutFileWhenItsJobEnds) {
  auto data = PatternBytes(40 * 128);
  std::string file = Write("fw.h86", IntelHexOf(data));
  // COM 2 fails after 5 blocks: its flash is written all the same, as the job left it.
  EXPECT_EQ(Run({"upload", "--simulate", "--port", "1,2", file, "--app-dir", app, "--sim-fail-after", "5@2",
                 "--sim-flash-out", work + "/one.bin@1", "--sim-flash-out", work + "/two.bin@2"}),
            kExitJobFailed);
  ASSERT_EQ(Jobs().size(), 2u);
  for (std::size_t job : {0u, 1u}) {
    SCOPED_TRACE(job);
    std::string written = dir.Read(job == 0 ? "work/one.bin" : "work/two.bin");
    auto held = Jobs()[job]->SimulatedUnit()->Memory().Bytes();
    EXPECT_TRUE(std::equal(held.begin(), held.end(), written.begin(), written.end(),
                           [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));
  }
  EXPECT_TRUE(UnitHolds(0, FlashHolding(data)));
  EXPECT_FALSE(UnitHolds(1, FlashHolding(data)));
  EXPECT_EQ(LinesOf(err.str()), std::vector<std::string>{"vxfflash-cli: COM2: Software upload halted: Upload failed"});

  // One file for two units would leave only the last one's flash.
  EXPECT_EQ(Run({"upload", "--simulate", "--port", "1,2", file, "--sim-flash-out", work + "/both.bin"}), kExitUsage);
  EXPECT_EQ(err.str(), "vxfflash-cli: --sim-flash-out: the units on COM1 and COM2 would both write " + work +
                           "/both.bin; give each its own file with @N\n");
  // A file that cannot be written fails the job that would have succeeded.
  EXPECT_EQ(Run({"upload", "--simulate", "--port", "3", file, "--app-dir", app, "--sim-flash-out",
                 work + "/no/such/dir/f.bin"}),
            kExitJobFailed);
  EXPECT_TRUE(LinesOf(out.str()).back().starts_with("COM3: failed: the simulated unit's flash: cannot ")) << out.str();
}

// The unit's faults that turn `from` into `to`, byte by byte, from byte `at` (counted from 1) of
// what it sends.
std::vector<std::string> Rewritten(std::size_t at, std::string_view from, std::string_view to) {
  std::vector<std::string> faults;
  for (std::size_t i = 0; i < from.size(); ++i) {
    unsigned mask = static_cast<std::uint8_t>(from[i] ^ to[i]);
    if (mask != 0)
      faults.insert(faults.end(), {"--sim-corrupt-out", std::to_string(at + i) + ":" + std::to_string(mask)});
  }
  return faults;
}

TEST_F(CliUploadTest, AHostileUnitsWordsReachTheTerminalTheEventsAndTheLogWrittenOut) {
  std::string file = Write("fw.h86", IntelHexOf(PatternBytes(40 * 128)));
  // The unit's report that the erase of its sector 0 timed out, "ERASE BLOCK TIMEOUT: 0000\r",
  // comes after "READY\r" and "ERASING...\r" (the glitch of its power coming on is no byte it
  // sends); its words around "TIMEOUT" become a screen clear, a right-to-left override, a window
  // title and a DEL.
  constexpr std::size_t kReportAt = 18;
  std::vector<std::string> faults =
      Rewritten(kReportAt, "ERASE BLOCK TIMEOUT: 0000\r", "ERASE\x1B[2J\xE2\x80\xAETIMEOUT\x1B]0;\x07\x7F\r");
  faults.insert(faults.end(), {"--sim-erase-timeout", "0"});
  const std::string shown = "unexpected response: ERASE\\x1B[2J\\u202ETIMEOUT\\x1B]0;\\x07\\x7F";
  auto raw = [](const std::string& text) {
    return text.find_first_of("\x1B\x07\x7F") != std::string::npos || text.find("\xE2\x80\xAE") != std::string::npos;
  };

  std::vector<std::string> arguments = {"upload", "--simulate", "--port", "1", file, "--app-dir", app, "--capture"};
  arguments.insert(arguments.end(), faults.begin(), faults.end());
  EXPECT_EQ(Run(arguments), kExitJobFailed);
  EXPECT_EQ(LinesOf(out.str()).back(), "COM1: failed: " + shown) << out.str();
  EXPECT_EQ(LinesOf(err.str()), std::vector<std::string>{"vxfflash-cli: COM1: " + shown});
  EXPECT_FALSE(raw(out.str()));
  EXPECT_FALSE(raw(err.str()));
  std::string log = dir.Read("app/Capture.txt");
  EXPECT_NE(log.find("[in]ERASE\\x1B[2J\\u202ETIMEOUT\\x1B]0;\\x07\\x7F[cr]\r\n"), std::string::npos) << log;
  EXPECT_FALSE(raw(log));

  arguments.push_back("--json");
  EXPECT_EQ(Run(arguments), kExitJobFailed);
  nlohmann::json verdict = nlohmann::json::parse(LinesOf(out.str()).back());
  EXPECT_EQ(verdict["reason"], shown + "\r");
  EXPECT_FALSE(raw(out.str()));
  EXPECT_EQ(out.str().find("\\u001b"), std::string::npos) << "what the terminal shows, not an escape of JSON's";
}

TEST_F(CliUploadTest, AFlashOutFileThatIsALinkIsRefusedAndWhatItLeadsToIsLeftAlone) {
  std::string file = Write("fw.h86", IntelHexOf(PatternBytes(40 * 128)));
  Write("precious", "keep me");
  std::filesystem::create_symlink(work + "/precious", work + "/flash.bin");
  EXPECT_EQ(
      Run({"upload", "--simulate", "--port", "1", file, "--app-dir", app, "--sim-flash-out", work + "/flash.bin"}),
      kExitJobFailed);
  const std::string said = "the simulated unit's flash: cannot write " + work + "/flash.bin: it is a symbolic link";
  EXPECT_EQ(LinesOf(out.str()).back(), "COM1: failed: " + said);
  EXPECT_EQ(LinesOf(err.str()), std::vector<std::string>{"vxfflash-cli: COM1: " + said});
  EXPECT_EQ(dir.Read("work/precious"), "keep me");
  EXPECT_TRUE(std::filesystem::is_symlink(work + "/flash.bin"));
}

TEST_F(CliUploadTest, AStallTimeoutThatCannotBeKeptAsGivenIsSaidOnStandardError) {
  std::string file = Write("fw.h86", IntelHexOf(PatternBytes(40 * 128)));
  EXPECT_EQ(Run({"upload", "--simulate", "--port", "1", file, "--app-dir", app, "--sim-silent-after", "5",
                 "--stall-timeout", "10"}),
            kExitJobFailed);
  EXPECT_EQ(
      LinesOf(err.str()),
      (std::vector<std::string>{"vxfflash-cli: --stall-timeout 10: the unit is given up after 50 s, the shortest wait",
                                "vxfflash-cli: COM1: The unit stopped answering: check its power and cable"}));
  // One wait of 50 s: not ten seconds, and not the three waits of the default.
  EXPECT_EQ(Run({"upload", "--simulate", "--port", "1", file, "--app-dir", app, "--sim-silent-after", "5",
                 "--stall-timeout", "10", "--json"}),
            kExitJobFailed);
  nlohmann::json verdict = nlohmann::json::parse(LinesOf(out.str()).back());
  ASSERT_EQ(verdict["event"], "verdict");
  EXPECT_GE(verdict["seconds"].get<double>(), 50.0);
  EXPECT_LT(verdict["seconds"].get<double>(), 100.0);
}

TEST_F(CliUploadTest, APulledAdapterFailsTheJobAndTheUnitRunsOn) {
  auto data = PatternBytes(40 * 128);
  std::string file = Write("fw.h86", IntelHexOf(data));
  EXPECT_EQ(Run({"upload", "--simulate", "--port", "1", file, "--app-dir", app, "--sim-pull-adapter", "10"}),
            kExitJobFailed);
  // The window's words name the cause, on the job's last line and once on standard error.
  EXPECT_EQ(LinesOf(out.str()).back(), "COM1: failed: The serial adapter for Com 1 was disconnected") << out.str();
  EXPECT_EQ(LinesOf(err.str()),
            std::vector<std::string>{"vxfflash-cli: COM1: The serial adapter for Com 1 was disconnected"});
  const sim::Unit& unit = *Jobs()[0]->SimulatedUnit();
  EXPECT_EQ(unit.Counters().adapterPulls, 1u);
  EXPECT_EQ(unit.Counters().blocksWritten, 10u);
  EXPECT_EQ(unit.CurrentPhase(), sim::Phase::Transfer);
}

TEST_F(CliUploadTest, ThePortIsRememberedForTheWindowAsTheWindowRemembersIt) {
  std::string file = Write("fw.h86", IntelHexOf(PatternBytes(128)));
  ASSERT_EQ(Run({"upload", "--simulate", "--port", "7", file, "--app-dir", app}), kExitSucceeded) << err.str();
  EXPECT_EQ(dir.Read("app/commsUP.txt"), "7,38400\r\n");
  // The chooser remembers the file's directory in the user's settings, as the window's does.
  EXPECT_EQ(dir.Read("config/vxfflash/VXFflash.set"), work + "\r\n");
}

// One run over COM1 to COM16: every unit's flash holds the image, and the port above 9 is named
// "COM n" in the lines, the summary, the events and the record, and remembered for the window.
TEST_F(CliUploadTest, SixteenUnitsOnComOneToSixteenInOneRun) {
  auto data = PatternBytes(40 * 128 - 7);
  std::string file = Write("fw.h86", IntelHexOf(data));
  std::string record = work + "/record.jsonl";
  ASSERT_EQ(Run({"upload", "--simulate", "--port", "1-16", file, "--app-dir", app, "--record", record}), kExitSucceeded)
      << err.str();
  ASSERT_EQ(Jobs().size(), 16u);
  for (std::size_t job = 0; job < 16; ++job) {
    SCOPED_TRACE(job);
    EXPECT_EQ(Jobs()[job]->Label(), "COM" + std::to_string(job + 1));
    EXPECT_TRUE(UnitHolds(job, FlashHolding(data)));
  }
  EXPECT_TRUE(HasLineStarting(out.str(), "COM16: succeeded: Software Upload complete")) << out.str();
  EXPECT_TRUE(HasLineStarting(out.str(), "COM12: Port is open on Com 12 at 38400 baud")) << out.str();
  EXPECT_TRUE(HasLineStarting(out.str(), "Summary of 16 units: 16 succeeded, 0 failed"));
  EXPECT_TRUE(HasLineStarting(out.str(), "COM12  succeeded")) << out.str();
  EXPECT_EQ(dir.Read("app/COM12/commsUP.txt"), "12,38400\r\n");
  auto lines = LinesOf(dir.Read("work/record.jsonl"));
  ASSERT_EQ(lines.size(), 16u);
  std::vector<std::string> ports;
  for (const std::string& line : lines) ports.push_back(nlohmann::json::parse(line)["port"]);
  EXPECT_NE(std::find(ports.begin(), ports.end(), "COM12"), ports.end());

  ASSERT_EQ(Run({"upload", "--simulate", "--port", "12", "--json", file, "--app-dir", app}), kExitSucceeded);
  for (const std::string& line : LinesOf(out.str())) EXPECT_EQ(nlohmann::json::parse(line)["port"], "COM12") << line;
}

}  // namespace
}  // namespace vxf::cli::testing
