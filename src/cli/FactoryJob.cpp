/*
 * Drives the window's factory upload as a small step machine that Operate advances: Start presses
 * Boot, Operate asks for the unit to be switched on once Go On shows, Proceed presses Go On, and
 * Judge reads the window's outcome.
 */
#include "cli/FactoryJob.h"

#include <algorithm>

namespace vxf::cli {

FactoryJob::FactoryJob(JobContext& context, JobSetup setup, std::string label)
    : Job(context, std::move(setup), std::move(label)) {
  Facts().kind = "factory";
  Facts().image = form_.StandInImages ? "built-in flash code (stand-in)" : "built-in flash code";
}

void FactoryJob::Start() {
  if (!StartCapture()) return;
  ChoosePort();
  Press(form_.BtnBoot);
  step_ = Step::OpeningPort;
}

void FactoryJob::Proceed() {
  // Ignored unless the job is waiting, so a second Proceed presses nothing.
  if (step_ != Step::AwaitingProceed) return;
  Press(form_.BtnGoOn);
  Started(std::nullopt, {});
  step_ = Step::Running;
}

void FactoryJob::Operate() {
  // Checked before the step, so Judge runs only once the window's upload has stopped.
  if (form_.UploadState != 0) {
    ShowFactoryProgress();
    return;
  }
  switch (step_) {
    case Step::OpeningPort: {
      // If Go On is not showing when Operate first runs after Boot with the window idle, the job
      // fails as if the port had not opened.
      if (form_.BtnGoOn.Showing()) {
        step_ = Step::AwaitingProceed;
        Event(setup_.portKind == PortKind::Simulated
                  ? "Switch the unit on now (the simulated unit switches itself on when the job begins)"
                  : "Switch the unit on now");
        ShowProgress(std::nullopt, "waiting for the unit to be switched on");
        return;
      }
      Fail(FailureReason("the port did not open"));
      return;
    }
    case Step::AwaitingProceed: return;
    case Step::Running: Judge(); return;
  }
}

void FactoryJob::Judge() {
  if (form_.Outcome.state == JobState::Succeeded && FirstError().empty()) {
    Succeed(form_.Outcome.reason);
    return;
  }
  Fail(FailureReason("the factory upload stopped"));
}

void FactoryJob::ShowFactoryProgress() {
  // The bootstrap's lines, then the flash code's records; nothing between the two.
  std::optional<double> done;
  const JobProgress& progress = form_.Progress;
  // With 30 of 120 done the bar shows 0.25; without a total or any records done it shows no
  // fraction, and an overshoot is capped at 1.
  if (progress.total > 0 && progress.done > 0)
    done = std::min(1.0, static_cast<double>(progress.done) / static_cast<double>(progress.total));
  const auto& lines = form_.FUpHist.Lines();
  bool sending = !lines.empty() && IsProgress(lines.back());
  ShowProgress(done, sending ? lines.back() : LastEvent());
}

}  // namespace vxf::cli
