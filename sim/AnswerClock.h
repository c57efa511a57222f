// How long the unit waits for the utility: from the moment the last byte of each of its prompts
// ("READY", "SEND BLOCK", "RESEND BLOCK", the application's replies) has reached the utility's end
// of the line to the start of the first byte of the utility's answer, summed over a job. A unit on
// a production line should never be waiting for the utility; this tells how far it is.
//
// A job runs from the first byte the utility sends to a unit the operator has just switched on
// (or that is switched on because of it) to the unit's or the utility's last word before the next
// switching off. The restart after "THANK YOU" is a wait the dialogue prescribes, not one the
// utility causes: it is left out of both the waiting and the job's time. A prompt the utility
// never answers (the last reply of a job, a loader that has halted) adds nothing.
#pragma once

#include <cstdint>
#include <functional>

#include "sim/SimTime.h"

namespace vxf::sim {

struct JobAnswers {
  std::uint32_t job = 0;       // counted from 1 over the unit's life
  std::uint32_t answered = 0;  // prompts the utility answered
  SimTime waited{0};           // from each prompt to its answer, summed
  SimTime longest{0};          // the longest of those waits
  SimTime began{0};            // the start of the utility's first byte
  SimTime ended{0};            // the last byte either way
  SimTime restartWait{0};      // from "THANK YOU" to the utility's next byte, left out

  // The job's time without the restart wait.
  SimTime Duration() const { return ended - began - restartWait; }
  // The waiting as a share of the job's time (0 to 1).
  double WaitingShare() const;
};

class AnswerClock {
 public:
  // Told each job as it ends.
  std::function<void(const JobAnswers&)> OnJobEnded;

  // A byte of the utility's, whose first bit reached the unit at `start`, is an answer to the
  // prompt pending (when one is) if `answers` says so; a job begins with the first byte.
  void UtilityByte(SimTime start, SimTime end, bool answers = true);
  // The unit has queued words whose last byte reaches the utility at `arrives`: a prompt that
  // waits for an answer, or words that do not ("ERASING...", "UPLOAD FAILED").
  void Prompted(SimTime arrives);
  void Said(SimTime arrives);
  // "THANK YOU", whose last byte arrives then: the restart that follows is not waiting.
  void Restarting(SimTime arrives);
  // What the unit sent up to `at` has just been handed to the utility's end, which may be later
  // than the line would have taken (a pseudo-terminal served late): the prompt pending counts
  // from then.
  void Delivered(SimTime at);
  // What the unit sent was lost on the way (the adapter pulled out, the port closed): the prompt
  // pending never reached the utility, and nothing can answer it.
  void Undelivered();
  // The operator switches the unit off for the next job, or the unit's run ends.
  void EndJob();

  bool InJob() const { return inJob_; }
  const JobAnswers& Current() const { return current_; }

 private:
  void Extend(SimTime to);

  JobAnswers current_;
  bool inJob_ = false;
  std::uint32_t jobs_ = 0;
  SimTime promptEnd_ = kNever;  // the prompt waiting for an answer; kNever when none
  bool promptDelivered_ = false;
  SimTime restartFrom_ = kNever;
};

}  // namespace vxf::sim
