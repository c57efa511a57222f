// Software Uploads from the command line against simulated units: the flash each unit ends up
// holding, the verdict read from the window, the exit status, and several units at once.
#include <gtest/gtest.h>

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
      {{"--sim-silent-after", "5", "--stall-timeout", "60"}, 40, kExitJobFailed,
       "failed: given up after 60 s without progress: Sending block 5 of 40..."},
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

TEST_F(CliUploadTest, ThePortIsRememberedForTheWindowAsTheWindowRemembersIt) {
  std::string file = Write("fw.h86", IntelHexOf(PatternBytes(128)));
  ASSERT_EQ(Run({"upload", "--simulate", "--port", "7", file, "--app-dir", app}), kExitSucceeded) << err.str();
  EXPECT_EQ(dir.Read("app/commsUP.txt"), "7,38400\r\n");
  // The chooser remembers the file's directory in the user's settings, as the window's does.
  EXPECT_EQ(dir.Read("config/vxfflash/VXFflash.set"), work + "\r\n");
}

}  // namespace
}  // namespace vxf::cli::testing
