// One unit's trouble never touches another unit's job: many simulated units flashed at once by
// one command line, four of them in trouble of different kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "cli/Usage.h"

namespace vxf::cli::testing {
namespace {

using CliIsolationTest = CliSessionTest;

// Sixteen units at once: four in trouble, twelve that must not notice.
int UnitsAtOnce() { return 16; }

TEST_F(CliIsolationTest, OneUnitsTroubleEndsItsOwnJobAndNoOther) {
  constexpr std::size_t kBlocks = 400;
  constexpr int kBaud = 57600;
  auto data = PatternBytes(kBlocks * 128);
  std::string file = Write("fw.h86", IntelHexOf(data));
  struct Trouble {
    int port;
    std::vector<std::string> fault;
    std::string verdict;
  };
  // Each strikes a hundred blocks into the transfer, while the other units are busy with theirs.
  const std::vector<Trouble> troubles = {
      {1, {"--sim-pull-adapter", "100@1"}, "The serial adapter for Com 1 was disconnected"},
      {2, {"--sim-flood-after", "100@2"}, "The unit stopped answering: check its power and cable"},
      {3, {"--sim-silent-after", "100@3"}, "The unit stopped answering: check its power and cable"},
      {4, {"--sim-fail-after", "100@4"}, "Software upload halted: Upload failed"},
  };
  // The same job with a unit alone: how long it takes when nothing else is on the station.
  ASSERT_EQ(Run({"upload", "--simulate", file, "--app-dir", app, "--baud", std::to_string(kBaud), "--port", "9"}),
            kExitSucceeded)
      << out.str() << err.str();
  const double aloneSeconds = Jobs()[0]->Seconds();

  const int units = UnitsAtOnce();
  std::vector<std::string> arguments = {"upload", "--simulate",         file, "--app-dir", app,
                                        "--baud", std::to_string(kBaud)};
  for (int port = 1; port <= units; ++port) arguments.insert(arguments.end(), {"--port", std::to_string(port)});
  for (const Trouble& trouble : troubles) arguments.insert(arguments.end(), trouble.fault.begin(), trouble.fault.end());

  EXPECT_EQ(Run(arguments), kExitJobFailed);
  ASSERT_EQ(Jobs().size(), static_cast<std::size_t>(units));
  std::vector<std::string> failures;
  for (const Trouble& trouble : troubles) {
    SCOPED_TRACE(trouble.fault.front());
    const Job& job = *Jobs()[static_cast<std::size_t>(trouble.port - 1)];
    EXPECT_EQ(job.State(), Job::Outcome::Failed);
    EXPECT_EQ(job.Verdict(), trouble.verdict);
    EXPECT_TRUE(HasLineStarting(out.str(), job.Label() + ": failed: " + trouble.verdict)) << out.str();
    failures.push_back("vxfflash-cli: " + job.Label() + ": " + trouble.verdict);
  }
  // The others' jobs go as a unit's alone does, within a tick of the window's timer (the file is
  // prepared once, for all of them): they use their line as fully (bench/station-bench measures
  // how fully, in real time).
  for (int port = static_cast<int>(troubles.size()) + 1; port <= units; ++port) {
    SCOPED_TRACE(port);
    const Job& job = *Jobs()[static_cast<std::size_t>(port - 1)];
    EXPECT_EQ(job.State(), Job::Outcome::Succeeded) << job.Verdict();
    EXPECT_TRUE(UnitHolds(static_cast<std::size_t>(port - 1), FlashHolding(data)));
    EXPECT_NEAR(job.Seconds(), aloneSeconds, 0.051);
  }
  // Each failure is said once on standard error, as its job ends.
  std::sort(failures.begin(), failures.end());
  std::vector<std::string> said = LinesOf(err.str());
  std::sort(said.begin(), said.end());
  EXPECT_EQ(said, failures);
}

}  // namespace
}  // namespace vxf::cli::testing
