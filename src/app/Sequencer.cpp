// The tick: every job moves one step per 50 ms. A button writes a start state; each tick first
// handles pending messages (received bytes, clicks), then runs the step of UploadState once.
#include <stdexcept>
#include <string>

#include "app/StateMap.h"
#include "app/Uflash.h"
#include "forms/Errors.h"

namespace vxf {

void TForm1::Timer1Timer() {
  // A tick that arrives while one is running (inside its pump or under a message box a step
  // shows) is skipped: a step then runs at most once per reading of UploadState.
  if (inTick_) return;
  struct TickGuard {
    bool& flag;
    explicit TickGuard(bool& f) : flag(f) { flag = true; }
    ~TickGuard() { flag = false; }
  } guard(inTick_);

  GetHost().ProcessMessages();
  if (AdapterGone) ReportAdapterGone();
  if (CaptureOn) CaptureWrite(std::to_string(UploadState), "[pn]");
  RunStep(UploadState);
}

void TForm1::RunStep(std::int16_t state) {
  std::string failure;
  bool completed = Dispatch([&] {
    try {
      RunStepOf(state);
    } catch (const OperatorError& error) {
      failure = error.what();
      throw;
    }
  });
  // A step abandoned by a file or conversion error has said so in its message box; running it
  // again every 50 ms would repeat the box without end, so the job stops there.
  if (!completed) {
    UploadState = 0;
    if (Outcome.state == JobState::Running) FailJob(failure);
  }
  JobPhase phase = PhaseOfState(UploadState);
  if (phase != JobPhase::Idle && phase != Progress.phase) {
    Progress.phase = phase;
    if (OnProgress) OnProgress();
  }
  if (OnStep) OnStep(state, UploadState);
}

void TForm1::RunStepOf(std::int16_t state) {
  // The state map says whose step runs; a state it does not hold, or one only passed through
  // inside a step, has none.
  const StateEntry* entry = FindState(state);
  if (!entry) return;
  bool ran = false;
  switch (entry->owner) {
    case StepOwner::None: return;
    case StepOwner::PortOpening: ran = RunPortOpeningStep(state); break;
    case StepOwner::Preparation: ran = RunPreparationStep(state); break;
    case StepOwner::SoftwareUpload: ran = RunSoftwareUploadStep(state); break;
    case StepOwner::Verification: ran = RunVerificationStep(state); break;
    case StepOwner::Bootstrap: ran = RunBootstrapStep(state); break;
    case StepOwner::FlashCode: ran = RunFlashCodeStep(state); break;
  }
  // The map and the owners' steps disagree: a fault of the program, never of the operator.
  if (!ran) throw std::logic_error("state " + std::to_string(state) + " is mapped to a step that does not know it");
}

}  // namespace vxf
