#include "sim/AnswerClock.h"

#include <algorithm>

namespace vxf::sim {

double JobAnswers::WaitingShare() const {
  SimTime duration = Duration();
  if (duration <= SimTime{0}) return 0.0;
  return std::chrono::duration<double>(waited) / std::chrono::duration<double>(duration);
}

void AnswerClock::Extend(SimTime to) { current_.ended = std::max(current_.ended, to); }

void AnswerClock::UtilityByte(SimTime start, SimTime end, bool answers) {
  if (!inJob_) {
    inJob_ = true;
    current_ = JobAnswers{};
    current_.job = ++jobs_;
    current_.began = current_.ended = start;
    promptEnd_ = restartFrom_ = kNever;
  }
  Extend(end);
  if (restartFrom_ != kNever) {
    current_.restartWait += std::max(start - restartFrom_, SimTime{0});
    restartFrom_ = kNever;
  }
  if (!answers || promptEnd_ == kNever) return;
  // A byte already on its way when the prompt ended is answered at once, not before.
  SimTime waited = std::max(start - promptEnd_, SimTime{0});
  current_.waited += waited;
  current_.longest = std::max(current_.longest, waited);
  ++current_.answered;
  promptEnd_ = kNever;
}

void AnswerClock::Prompted(SimTime arrives) {
  if (!inJob_) return;
  Extend(arrives);
  promptEnd_ = arrives;
  promptDelivered_ = false;
  restartFrom_ = kNever;
}

void AnswerClock::Said(SimTime arrives) {
  if (!inJob_) return;
  Extend(arrives);
  // Words that ask for nothing end the wait for an answer (a loader that halts asks no more).
  promptEnd_ = kNever;
}

void AnswerClock::Restarting(SimTime arrives) {
  Said(arrives);
  if (inJob_) restartFrom_ = arrives;
}

void AnswerClock::Delivered(SimTime at) {
  if (promptEnd_ == kNever || promptDelivered_ || promptEnd_ > at) return;
  promptDelivered_ = true;
  Extend(at);
  promptEnd_ = at;
}

void AnswerClock::Undelivered() { promptEnd_ = kNever; }

void AnswerClock::EndJob() {
  if (!inJob_) return;
  inJob_ = false;
  promptEnd_ = restartFrom_ = kNever;
  if (OnJobEnded) OnJobEnded(current_);
}

}  // namespace vxf::sim
