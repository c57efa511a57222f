// Software Uploads from the command line against simulated units: the flash each unit ends up
// holding, the verdict read from the window, the exit status, and several units at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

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
      {{"--sim-silent-after", "5", "--stall-timeout", "60"},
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

}  // namespace
}  // namespace vxf::cli::testing
