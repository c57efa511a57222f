// --json: the jobs' events as a controller reads them, one JSON object a line on standard
// output: each line parses, a job's events begin with its start and end with its verdict, the
// phases come in the dialogue's order, progress is counted and paced, and trouble on the line is
// told as it is met.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "CliTestSupport.h"
#include "cli/Usage.h"

namespace vxf::cli::testing {
namespace {

using Json = nlohmann::json;

class CliJsonTest : public CliSessionTest {
 protected:
  // Every line of standard output as JSON; a line that does not parse fails the test.
  std::vector<Json> Events() const {
    std::vector<Json> events;
    for (const std::string& line : LinesOf(out.str())) {
      try {
        events.push_back(Json::parse(line));
      } catch (const Json::parse_error& error) {
        ADD_FAILURE() << "not JSON: " << line << " (" << error.what() << ")";
      }
    }
    return events;
  }
};

std::vector<Json> OfPort(const std::vector<Json>& events, const std::string& port) {
  std::vector<Json> of;
  std::copy_if(events.begin(), events.end(), std::back_inserter(of),
               [&](const Json& event) { return event.at("port") == port; });
  return of;
}

std::vector<std::string> Phases(const std::vector<Json>& events) {
  std::vector<std::string> phases;
  for (const Json& event : events)
    if (event.at("event") == "phase") phases.push_back(event.at("phase"));
  return phases;
}

std::size_t Count(const std::vector<Json>& events, const std::string& name) {
  return static_cast<std::size_t>(
      std::count_if(events.begin(), events.end(), [&](const Json& event) { return event.at("event") == name; }));
}

// What holds for every job's events: the start first, the verdict last and once, progress within
// its total and never going back within a phase, at most a few progress events a second.
void ExpectWellFormed(const std::vector<Json>& events) {
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events.front().at("event"), "started");
  EXPECT_EQ(events.back().at("event"), "verdict");
  EXPECT_EQ(Count(events, "started"), 1u);
  EXPECT_EQ(Count(events, "verdict"), 1u);
  std::map<std::string, int> lastDone;
  for (const Json& event : events) {
    if (event.at("event") != "progress") continue;
    int done = event.at("done"), total = event.at("total");
    std::string phase = event.at("phase");
    EXPECT_GT(done, 0);
    EXPECT_LE(done, total);
    EXPECT_GT(done, lastDone[phase]) << event;
    lastDone[phase] = done;
  }
  double seconds = events.back().at("seconds");
  EXPECT_LE(Count(events, "progress"), static_cast<std::size_t>(4 * seconds) + 4) << "more than four a second";
}

TEST_F(CliJsonTest, ASuccessfulAndAFailingUploadAreToldEventByEventWithTheVerdictLast) {
  struct Case {
    std::vector<std::string> faults;
    std::size_t blocks;
    int exit;
    std::string result, reason;
    std::vector<std::string> phases;
  };
  // 2100 blocks make the job ask the restarted unit for its checksum.
  const Case cases[] = {
      {{},
       2100,
       kExitSucceeded,
       "succeeded",
       "Checksums match, Upload successful",
       {"handshake", "erase", "transfer", "restart", "verify"}},
      {{"--sim-fail-after", "5"},
       40,
       kExitJobFailed,
       "failed",
       "Software upload halted: Upload failed",
       {"handshake", "erase", "transfer"}},
      {{"--sim-silent"}, 40, kExitJobFailed, "failed", "Timed out waiting for response", {"handshake"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    auto data = PatternBytes(c.blocks * 128);
    std::string file = Write("fw" + std::to_string(c.blocks) + ".h86", IntelHexOf(data));
    std::vector<std::string> arguments = {"upload", "--simulate", "--port", "2", file, "--app-dir", app, "--json"};
    arguments.insert(arguments.end(), c.faults.begin(), c.faults.end());
    EXPECT_EQ(Run(arguments), c.exit) << err.str();
    std::vector<Json> events = Events();
    ExpectWellFormed(events);
    ASSERT_FALSE(events.empty());

    const Json& started = events.front();
    EXPECT_EQ(started.at("port"), "COM2");
    EXPECT_EQ(started.at("kind"), "upload");
    EXPECT_EQ(started.at("device"), "simulated");
    EXPECT_TRUE(started.at("adapter").is_null());
    EXPECT_EQ(started.at("image"), file);
    EXPECT_EQ(started.at("blocks"), c.blocks);
    EXPECT_EQ(started.at("baud"), 38400);
    std::string imageChecksum = started.at("image_checksum");
    EXPECT_EQ(imageChecksum.size(), 4u);

    EXPECT_EQ(Phases(events), c.phases);
    const Json& verdict = events.back();
    EXPECT_EQ(verdict.at("result"), c.result);
    EXPECT_EQ(verdict.at("reason"), c.reason);
    EXPECT_GT(verdict.at("seconds").get<double>(), 0.0);
    if (c.result == "succeeded") {
      EXPECT_EQ(verdict.at("unit_checksum"), imageChecksum);
      EXPECT_EQ(verdict.at("file_checksum"), imageChecksum);
      // The transfer's progress ends with its last record.
      auto last =
          std::find_if(events.rbegin(), events.rend(), [](const Json& e) { return e.at("event") == "progress"; });
      ASSERT_NE(last, events.rend());
      EXPECT_EQ(last->at("done"), c.blocks);
      EXPECT_EQ(last->at("total"), c.blocks);
      EXPECT_GE(Count(events, "progress"), 10u);
      EXPECT_EQ(err.str(), "");
    } else {
      EXPECT_TRUE(verdict.at("unit_checksum").is_null());
      // Errors stay on standard error, as without --json.
      EXPECT_EQ(LinesOf(err.str()), std::vector<std::string>{"vxfflash-cli: COM2: " + c.reason});
    }
  }
}

TEST_F(CliJsonTest, TroubleOnTheLineIsToldAsWarningsAndResends) {
  auto data = PatternBytes(300 * 128);
  std::string file = Write("fw.h86", IntelHexOf(data));
  ASSERT_EQ(Run({"upload", "--simulate", "--port", "1", file, "--app-dir", app, "--json", "--sim-noise", "1:7"}),
            kExitSucceeded)
      << err.str();
  EXPECT_TRUE(UnitHolds(0, FlashHolding(data)));
  std::vector<Json> events = Events();
  ExpectWellFormed(events);
  // The unit's power-up glitch comes as a line error.
  auto lineError = std::find_if(events.begin(), events.end(), [](const Json& e) {
    return e.at("event") == "warning" && e.at("kind") == "line error";
  });
  ASSERT_NE(lineError, events.end());
  EXPECT_EQ(lineError->at("text"), "framing error");
  // Records the noise spoilt go again, each named by its number.
  std::size_t resentBlocks = 0;
  for (const Json& event : events) {
    if (event.at("event") != "resend" || event.at("kind") != "block") continue;
    ++resentBlocks;
    EXPECT_TRUE(event.at("text") == "RESEND BLOCK" || event.at("text") == "resend") << event;
    int number = event.at("number");
    EXPECT_GE(number, 1);
    EXPECT_LE(number, 300);
  }
  EXPECT_GT(resentBlocks, 0u);
}

TEST_F(CliJsonTest, AFactoryJobAndSeveralUnitsEachTellTheirOwnEvents) {
  ASSERT_EQ(Run({"factory", "--simulate", "--port", "3,4", "--app-dir", app, "--json"}), kExitSucceeded) << err.str();
  std::vector<Json> events = Events();
  for (const std::string port : {"COM3", "COM4"}) {
    SCOPED_TRACE(port);
    std::vector<Json> own = OfPort(events, port);
    ExpectWellFormed(own);
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(own.front().at("kind"), "factory");
    EXPECT_EQ(own.front().at("baud"), 19200);
    EXPECT_EQ(Phases(own), (std::vector<std::string>{"bootstrap", "flash code", "handshake", "erase", "transfer"}));
    EXPECT_EQ(own.back().at("result"), "succeeded");
  }
  // Nothing but events: no text lines, and no summary table.
  EXPECT_EQ(events.size(), LinesOf(out.str()).size());
}

}  // namespace
}  // namespace vxf::cli::testing
