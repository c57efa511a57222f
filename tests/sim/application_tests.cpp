// The application's answers to the addressed queries, on their own (the dialogue tests reach it
// through a whole upload).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/Application.h"
#include "sim/LineModel.h"

namespace vxf::sim::testing {
namespace {

struct ApplicationBench {
  ApplicationBench() { options.softwareRelease = "R 1.0"; }
  std::string Ask(std::string_view line) {
    for (char c : line) application.Take(static_cast<std::uint8_t>(c), SimTime{0});
    std::vector<TimedByte> sent;
    out.TakeArrived(kNever - SimTime{1}, sent);
    std::string reply;
    for (const TimedByte& byte : sent) {
      EXPECT_EQ(byte.rate, kApplicationRate);
      reply += static_cast<char>(byte.value);
    }
    return reply;
  }

  UnitOptions options;
  Flash flash;
  Transmitter out{options.faults.fromUnit, options.faults.lineErrors};
  UnitCounters counters;
  UnitTrace trace;
  AnswerClock answers;
  Application application{UnitParts{options, flash, out, counters, trace, answers}};
};

TEST(ApplicationTest, AnswersTheQueriesAddressedToIt) {
  ApplicationBench bench;
  const std::vector<std::uint8_t> zero{0x00};
  bench.flash.Program(0x2000, zero);  // the sum becomes 0xFF01
  struct Case {
    std::string line, reply;
  };
  const Case cases[] = {
      {"<0000/SWR?\r", ">0000/SWR=R 1.0\r\n"},
      {"<0000/FCS?\r", ">0000/FCS=Main:FF01\r\n"},
      {"\n<0000/FCS?\r", ">0000/FCS=Main:FF01\r\n"},  // an LF before the line is not part of it
      {"<0000/XYZ?\r", ">0000/XYZ? ERR\r\n"},
      {"<0001/SWR?\r", ""},  // another unit's address
      {"0000/SWR?\r", ""},
      {"<0000/SWR?", ""},  // no CR yet
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(bench.Ask(c.line), c.reply);
  }
  EXPECT_EQ(bench.counters.queriesAnswered, 4u);
}

TEST(ApplicationTest, TheChecksumSitsAfterMainAndOneSeparator) {
  // How the utility reads the reply: the four characters from the fifth after "Main".
  for (std::uint16_t sum : {0x0000, 0x3A7F, 0xFF01}) {
    std::string reply = Application::ChecksumReply("0000", sum);
    std::size_t main = reply.find("Main");
    ASSERT_NE(main, std::string::npos);
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(sum));
    EXPECT_EQ(reply.substr(main + 5, 4), hex);
    EXPECT_LT(main, reply.find('\n'));
    EXPECT_NE(reply.find("FCS"), std::string::npos);
  }
}

TEST(ApplicationTest, RepliesGoOutAtNineSixHundredOneByteAfterAnother) {
  ApplicationBench bench;
  for (char c : std::string("<0000/SWR?\r")) bench.application.Take(static_cast<std::uint8_t>(c), SimTime{0});
  std::vector<TimedByte> sent;
  bench.out.TakeArrived(kNever - SimTime{1}, sent);
  ASSERT_FALSE(sent.empty());
  for (std::size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(sent[i].at, WireTime(9600) * std::int64_t(i + 1));
}

}  // namespace
}  // namespace vxf::sim::testing
