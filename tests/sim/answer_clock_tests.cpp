// How long the unit waits for the utility's answers: the account on its own, and the unit keeping
// it while a utility answers each prompt a known time after it arrived.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "UtilityScript.h"
#include "sim/AnswerClock.h"

namespace vxf::sim::testing {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

SimTime Us(long us) { return microseconds(us); }

TEST(AnswerClockTest, WaitsFromEachPromptToItsAnswerAreSummedOverAJob) {
  AnswerClock clock;
  std::vector<JobAnswers> ended;
  clock.OnJobEnded = [&](const JobAnswers& job) { ended.push_back(job); };

  clock.Prompted(Us(50));  // nobody has sent anything yet: no job, nothing to answer
  clock.UtilityByte(Us(100), Us(110));
  ASSERT_TRUE(clock.InJob());
  // Handed to the utility later than the line would have brought it: the wait counts from then.
  clock.Prompted(Us(200));
  clock.Delivered(Us(150));  // earlier bytes; the prompt is not there yet
  clock.Delivered(Us(250));
  clock.UtilityByte(Us(260), Us(270));
  // A byte already on its way when the prompt ended answers it at once.
  clock.Prompted(Us(300));
  clock.UtilityByte(Us(295), Us(305));
  // Words that ask for nothing end the wait: what comes later answers nothing.
  clock.Prompted(Us(400));
  clock.Said(Us(420));
  clock.UtilityByte(Us(500), Us(510));
  // Not an answer (a handshake crossing "READY"): the prompt still waits.
  clock.Prompted(Us(520));
  clock.UtilityByte(Us(530), Us(540), false);
  clock.UtilityByte(Us(560), Us(570));
  // A prompt lost on the way (the adapter pulled out) is answered by nothing that comes later.
  clock.Prompted(Us(580));
  clock.Undelivered();
  clock.UtilityByte(Us(590), Us(595));
  // The restart after "THANK YOU" is left out of the waiting and of the job's time.
  clock.Restarting(Us(600));
  clock.UtilityByte(Us(900), Us(910));
  clock.Prompted(Us(1000));  // the job's last reply, never answered
  EXPECT_TRUE(ended.empty());
  clock.EndJob();
  clock.EndJob();  // no job open: nothing more

  ASSERT_EQ(ended.size(), 1u);
  const JobAnswers& job = ended[0];
  EXPECT_EQ(job.job, 1u);
  EXPECT_EQ(job.answered, 3u);
  EXPECT_EQ(job.waited, Us(10 + 0 + 40));
  EXPECT_EQ(job.longest, Us(40));
  EXPECT_EQ(job.began, Us(100));
  EXPECT_EQ(job.ended, Us(1000));
  EXPECT_EQ(job.restartWait, Us(300));
  EXPECT_EQ(job.Duration(), Us(600));
  EXPECT_DOUBLE_EQ(job.WaitingShare(), 50.0 / 600.0);

  // The next job is counted afresh.
  clock.UtilityByte(Us(5000), Us(5010));
  clock.Prompted(Us(5100));
  clock.UtilityByte(Us(5102), Us(5112));
  clock.EndJob();
  ASSERT_EQ(ended.size(), 2u);
  EXPECT_EQ(ended[1].job, 2u);
  EXPECT_EQ(ended[1].answered, 1u);
  EXPECT_EQ(ended[1].waited, Us(2));
  EXPECT_EQ(ended[1].restartWait, SimTime{0});
  EXPECT_EQ(ended[1].Duration(), Us(112));
}

// A utility that answers each prompt exactly `delay` after its last byte has arrived, watching
// the line in steps of a microsecond.
class PunctualUtility {
 public:
  explicit PunctualUtility(Rig& rig) : rig_(rig) {}
  // Waits for text to arrive (at most five seconds).
  bool Await(std::string_view text) {
    for (SimTime waited{0}; rig_.utility.Received().find(text) == std::string::npos; waited += Us(1)) {
      if (waited > milliseconds(5000)) return false;
      rig_.link.Advance(Us(1));
      rig_.host.ProcessMessages();
    }
    rig_.utility.ClearReceived();
    return true;
  }
  void Reply(SimTime delay, std::string_view answer) {
    rig_.link.Advance(delay);
    rig_.host.ProcessMessages();
    rig_.utility.Send(answer);
  }
  bool Answer(std::string_view text, SimTime delay, std::string_view answer) {
    if (!Await(text)) return false;
    Reply(delay, answer);
    return true;
  }

 private:
  Rig& rig_;
};

TEST(AnswerClockTest, TheUnitTimesEachAnswerOfAnUploadAndItsQueries) {
  UnitOptions options;
  options.timings.erase = milliseconds(64);
  options.timings.applicationBoot = milliseconds(200);
  options.powerUpOnHandshake = milliseconds(0);  // the next job's handshake switches it off and on
  Rig rig(options, 57600);
  std::vector<JobAnswers> ended;
  rig.unit.Answers().OnJobEnded = [&](const JobAnswers& job) { ended.push_back(job); };
  rig.PowerOnAndSettle();
  const auto records = RecordsOf(MakeImage(8, 2));
  PunctualUtility utility(rig);

  SimTime firstByte = rig.link.Now();
  rig.utility.Send("U");
  ASSERT_TRUE(utility.Answer("READY\r", milliseconds(7), "GO\r"));
  ASSERT_TRUE(utility.Answer("SEND BLOCK\r", milliseconds(3), records[0]));
  ASSERT_TRUE(utility.Answer("SEND BLOCK\r", milliseconds(3), records[1]));
  ASSERT_TRUE(utility.Answer("SEND BLOCK\r", milliseconds(11), "UPLOAD DONE\r"));
  // The restart: the application answers only after its boot, at 9600 baud.
  ASSERT_TRUE(utility.Await("THANK YOU\r"));
  rig.utility.SetRate(9600);
  utility.Reply(milliseconds(300), "<0000/SWR?\r");
  ASSERT_TRUE(utility.Answer("\n", milliseconds(5), "<0000/FCS?\r"));
  ASSERT_TRUE(utility.Await("\n"));
  SimTime lastReply = rig.link.Now();
  EXPECT_TRUE(ended.empty()) << "the job goes on until the unit is switched off";

  rig.utility.SetRate(57600);
  rig.utility.Send("U");  // the next job: the operator switches the unit off and on
  rig.utility.Tick();
  ASSERT_EQ(ended.size(), 1u);
  const JobAnswers& job = ended[0];
  EXPECT_EQ(job.job, 1u);
  // "READY", three requests and the release reply were answered; the checksum reply was not.
  EXPECT_EQ(job.answered, 5u);
  // Each wait is seen to within the utility's step of a microsecond.
  EXPECT_NEAR(std::chrono::duration<double>(job.waited).count(), 0.029, 6e-6);
  EXPECT_NEAR(std::chrono::duration<double>(job.longest).count(), 0.011, 2e-6);
  EXPECT_EQ(job.began, firstByte);
  EXPECT_NEAR(std::chrono::duration<double>(job.ended - lastReply).count(), 0, 2e-6);
  // From "THANK YOU" to the first query.
  EXPECT_NEAR(std::chrono::duration<double>(job.restartWait).count(), 0.300, 2e-6);
  EXPECT_TRUE(rig.unit.Answers().InJob());
  EXPECT_EQ(rig.unit.Answers().Current().job, 2u);
}

}  // namespace
}  // namespace vxf::sim::testing
