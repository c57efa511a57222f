// The loop that runs the jobs: factory jobs on several units wait for one Enter from the operator
// before Proceed, and go on only once it came.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "CliTestSupport.h"
#include "cli/FactoryJob.h"
#include "cli/Runner.h"

namespace vxf::cli::testing {
namespace {

using CliFactoryPromptTest = CliSessionTest;

TEST(InterruptedReason, SaysWhetherTheUnitWasChangedAndWhatToDoNext) {
  const std::string upload = "switch it off and on, then upload again";
  const std::string factory = "remove nothing, switch the unit off and start the Factory Bootstrap Upload again";
  const std::string halfWritten = "interrupted: the unit is left without working firmware; ";
  const std::string wholeImage = "interrupted after the unit took the whole image, before the job could check it: ";
  struct Case {
    JobPhase phase;
    bool factory;
    std::string reason;
  };
  const Case cases[] = {
      {JobPhase::PortOpening, false, "interrupted before the upload began: the unit was not changed"},
      {JobPhase::Preparation, false, "interrupted before the upload began: the unit was not changed"},
      {JobPhase::Handshake, false, "interrupted before the upload began: the unit was not changed"},
      {JobPhase::Erase, false, halfWritten + upload},
      {JobPhase::Transfer, false, halfWritten + upload},
      {JobPhase::Restart, false, wholeImage + upload + " to be sure of it"},
      {JobPhase::Verify, false, wholeImage + upload + " to be sure of it"},
      // The factory job waits for Proceed with its port open.
      {JobPhase::PortOpening, true, "interrupted before the bootstrap began: the unit was not changed"},
      {JobPhase::Bootstrap, true, "interrupted during the bootstrap: " + factory},
      {JobPhase::FlashCode, true, halfWritten + factory},
  };
  for (const Case& c : cases)
    EXPECT_EQ(InterruptedReason(c.phase, c.factory), c.reason) << PhaseName(c.phase) << (c.factory ? " factory" : "");
}

TEST_F(CliFactoryPromptTest, OnePromptForAllUnitsAndProceedOnlyAfterEnter) {
  int input[2];
  ASSERT_EQ(::pipe(input), 0);
  Console console(out, err, false);
  PollLoop loop;
  SimulatedJobClock clock(TimeOfDay{8, 0, 0, 0});
  JobContext context{loop, clock, console, '.', environment.configDirectory, environment.homeDirectory};
  std::vector<std::unique_ptr<Job>> jobs;
  for (int port : {1, 2}) {
    JobSetup setup;
    setup.port = port;
    setup.portKind = PortKind::Simulated;
    setup.unitOptions = UnitOptionsFor({}, port, true);
    setup.unitOptions.faults.lineErrors.atPowerUp.reset();  // until the component clears line errors
    setup.appDirectory = app + "COM" + std::to_string(port) + "/";
    std::filesystem::create_directories(setup.appDirectory);
    jobs.push_back(std::make_unique<FactoryJob>(context, setup, "COM" + std::to_string(port)));
  }
  Runner::Settings settings;
  settings.pacing = Runner::Pacing::Simulated;
  settings.waitForEnter = true;
  settings.input = input[0];
  Runner runner(loop, console, &clock, settings);
  std::thread operatorPressesEnter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    [[maybe_unused]] ssize_t written = ::write(input[1], "\n", 1);
  });
  int failed = runner.Run(jobs);
  operatorPressesEnter.join();
  ::close(input[0]);
  ::close(input[1]);

  EXPECT_EQ(failed, 0) << out.str() << err.str();
  auto lines = LinesOf(out.str());
  const std::string prompt = "Fit the jumpers and switch the unit on as said above, then press Enter";
  auto promptAt = std::find(lines.begin(), lines.end(), prompt);
  ASSERT_NE(promptAt, lines.end()) << out.str();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), prompt), 1);
  for (const char* job : {"COM1", "COM2"}) {
    std::string proceeding = std::string(job) + ": Establishing comms with the C161 chip...";
    auto proceededAt = std::find(lines.begin(), lines.end(), proceeding);
    ASSERT_NE(proceededAt, lines.end()) << job << " never proceeded\n" << out.str();
    EXPECT_GT(proceededAt, promptAt) << job << " proceeded before the prompt";
    EXPECT_TRUE(HasLineStarting(out.str(), std::string(job) + ": succeeded: Factory Upload completed in"));
  }
  // The whole job takes some 20 s of simulated time; the ticks that ran while the operator took
  // his 200 ms of real time to press Enter come on top, as many as the computer's speed allows,
  // so only the job's own time is certain.
  EXPECT_GT(clock.Elapsed(), std::chrono::seconds(20));
}

}  // namespace
}  // namespace vxf::cli::testing
