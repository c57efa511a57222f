// The tick: every job moves one step per 50 ms. A button writes a start state; each tick first
// handles pending messages (received bytes, clicks), then runs the step of UploadState once.
#include <string>

#include "app/Uflash.h"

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
  bool completed = Dispatch([&] {
    // Each subsystem owns its states; a state no subsystem knows has no step.
    if (RunPortOpeningStep(state)) return;
    if (RunPreparationStep(state)) return;
    if (RunSoftwareUploadStep(state)) return;
    if (RunVerificationStep(state)) return;
    if (RunBootstrapStep(state)) return;
    if (RunFlashCodeStep(state)) return;
  });
  // A step abandoned by a file or conversion error has said so in its message box; running it
  // again every 50 ms would repeat the box without end, so the job stops there.
  if (!completed) UploadState = 0;
}

}  // namespace vxf
