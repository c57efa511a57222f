// `factory` against simulated units with their jumpers fitted: the whole Factory Bootstrap Upload
// through the window's own steps, and the bootstrap's failures as the window reports them.
#include <gtest/gtest.h>

#include <algorithm>

#include "CliTestSupport.h"
#include "cli/Usage.h"
#include "factory/DeviceImages.h"

namespace vxf::cli::testing {
namespace {

using CliFactoryTest = CliSessionTest;

TEST_F(CliFactoryTest, TheFlashCodeGoesIntoTheUnitAndTheTemporaryFilesAreRemoved) {
  // --capture keeps the serial traffic in Capture.txt in the app directory.
  ASSERT_EQ(Run({"factory", "--simulate", "--port", "4", "--app-dir", app, "--capture"}), kExitSucceeded)
      << out.str() << err.str();
  std::string last = LinesOf(out.str()).back();
  EXPECT_TRUE(last.starts_with("COM4: succeeded: Factory Upload completed in ")) << last;
  EXPECT_TRUE(HasLineStarting(out.str(), "COM4: With power off, put a jumper on the Bootstrap Enable header"));
  EXPECT_TRUE(HasLineStarting(out.str(), "COM4: Switch the unit on now"));
  // Said by a build with the stand-in device images only, as a line of its own.
  std::vector<std::string> lines = LinesOf(out.str());
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "COM4: This build carries stand-in device images: it cannot program a real unit"),
            DeviceImagesAreStandIns() ? 1 : 0)
      << out.str();
  EXPECT_TRUE(HasLineStarting(out.str(), "COM4: Bootstrap Upload complete"));
  EXPECT_TRUE(HasLineStarting(out.str(), "COM4: Turn off power to the Unit and remove the Bootstrap jumpers"));
  EXPECT_EQ(err.str(), "");
  // The programmer the bootstrap loaded wrote the flash code the program carries.
  auto flash = Jobs()[0]->SimulatedUnit()->Memory().Bytes();
  // Some byte other than FF shows that the flash code was written.
  EXPECT_TRUE(std::any_of(flash.begin(), flash.end(), [](std::uint8_t byte) { return byte != 0xFF; }));
  // The unit is left waiting to be switched off and on.
  EXPECT_EQ(Jobs()[0]->SimulatedUnit()->CurrentPhase(), sim::Phase::AwaitingPowerCycle);
  // The temporary block and image files read as empty, as they are removed after the job.
  EXPECT_EQ(dir.Read("app/Reserved.VXF"), "");
  EXPECT_EQ(dir.Read("app/Reserved.BIN"), "");
  // The capture records outgoing characters.
  EXPECT_NE(dir.Read("app/Capture.txt").find("[out]char 0"), std::string::npos);
}

TEST_F(CliFactoryTest, AFailingUnitIsReportedWithTheWindowsHistoryLine) {
  struct Case {
    std::vector<std::string> faults;
    std::string reason;
  };
  // Each fault flag makes the simulated unit fail one bootstrap step; A5 makes the unit answer
  // with that byte, which the reason quotes raw.
  const Case cases[] = {
      {{"--sim-no-id"}, "Timed out waiting for response to initial character"},
      {{"--sim-id-byte", "A5"}, "Got C161 response: \xA5"},
      {{"--sim-silent-after-frame", "20"}, "Timed out waiting for response to Bootstrap line"},
      {{"--sim-fail-after", "3"}, "Software upload halted: Upload failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    std::vector<std::string> arguments = {"factory", "--simulate", "--port", "1", "--app-dir", app};
    arguments.insert(arguments.end(), c.faults.begin(), c.faults.end());
    EXPECT_EQ(Run(arguments), kExitJobFailed) << out.str();
    // The same reason ends the output and is said once, and only, on standard error.
    EXPECT_EQ(LinesOf(out.str()).back(), "COM1: failed: " + c.reason);
    EXPECT_EQ(LinesOf(err.str()), std::vector<std::string>{"vxfflash-cli: COM1: " + c.reason});
  }
}

TEST_F(CliFactoryTest, APulledAdapterFailsThatUnitsJobAndTheOtherUnitsJobGoesOn) {
  // COM 1's adapter goes after the programmer has written 10 records of the flash code.
  EXPECT_EQ(Run({"factory", "--simulate", "--port", "1,2", "--app-dir", app, "--sim-pull-adapter", "10@1"}),
            kExitJobFailed);
  const std::string said = "The serial adapter for Com 1 was disconnected";
  EXPECT_TRUE(HasLineStarting(out.str(), "COM1: failed: " + said)) << out.str();
  EXPECT_TRUE(HasLineStarting(out.str(), "COM2: succeeded: Factory Upload completed in ")) << out.str();
  EXPECT_EQ(LinesOf(err.str()), std::vector<std::string>{"vxfflash-cli: COM1: " + said});
  // The failed job keeps the disconnection as its reason, and its window offers Back to Start, not
  // Repeat.
  EXPECT_EQ(Jobs()[0]->State(), Job::Outcome::Failed);
  EXPECT_EQ(Jobs()[0]->Form().Outcome.reason, said);
  EXPECT_FALSE(Jobs()[0]->Form().BtnRepeatUpload.Visible()) << "a factory job starts again from the opening panel";
  EXPECT_TRUE(Jobs()[0]->Form().BtnBackToStart.Visible());
  const sim::Unit& unit = *Jobs()[0]->SimulatedUnit();
  EXPECT_EQ(unit.Counters().adapterPulls, 1u);
  // Only COM1's unit saw its adapter pulled.
  EXPECT_EQ(Jobs()[1]->SimulatedUnit()->Counters().adapterPulls, 0u);
}

TEST_F(CliFactoryTest, TwoUnitsKeepTheirTemporaryFilesApart) {
  // The @2 suffix aims the missing identification at COM 2's unit alone.
  EXPECT_EQ(Run({"factory", "--simulate", "--port", "1,2", "--app-dir", app, "--sim-no-id@2"}), kExitJobFailed);
  EXPECT_EQ(Jobs()[0]->State(), Job::Outcome::Succeeded) << out.str();
  EXPECT_EQ(Jobs()[1]->State(), Job::Outcome::Failed);
  // Each job works in its own COMn directory under app, so the two units' temporary files cannot
  // overwrite each other.
  EXPECT_TRUE(Jobs()[0]->Form().AppDir.ends_with("/app/COM1/"));
  EXPECT_TRUE(Jobs()[1]->Form().AppDir.ends_with("/app/COM2/"));
}

}  // namespace
}  // namespace vxf::cli::testing
