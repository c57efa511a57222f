#include "cli/FactoryJob.h"

#include <algorithm>

namespace vxf::cli {

namespace {
// The window's history lines the outcome is read from.
constexpr std::string_view kCompleted = "Factory Upload completed in";
constexpr std::string_view kBootstrapComplete = "Bootstrap Upload complete";
}  // namespace

FactoryJob::FactoryJob(JobContext& context, JobSetup setup, std::string label)
    : Job(context, std::move(setup), std::move(label)) {}

void FactoryJob::Start() {
  if (!StartCapture()) return;
  form_.CommPortBox.SelectItem(std::to_string(setup_.port));
  Press(form_.BtnBoot);
  step_ = Step::OpeningPort;
}

void FactoryJob::Proceed() {
  if (step_ != Step::AwaitingProceed) return;
  Press(form_.BtnGoOn);
  step_ = Step::Running;
}

bool FactoryJob::HistoryHolds(std::string_view start) const {
  const auto& lines = form_.FUpHist.Lines();
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.starts_with(start); });
}

void FactoryJob::Operate() {
  if (form_.UploadState != 0) {
    ShowFactoryProgress();
    return;
  }
  switch (step_) {
    case Step::OpeningPort: {
      if (form_.BtnGoOn.Showing()) {
        step_ = Step::AwaitingProceed;
        Event(setup_.portKind == PortKind::Simulated
                  ? "Switch the unit on now (the simulated unit switches itself on when the job begins)"
                  : "Switch the unit on now");
        ShowProgress(std::nullopt, "waiting for the unit to be switched on");
        return;
      }
      // The history says "Com Port failed to open" and, on its next line, why.
      const auto& lines = form_.FUpHist.Lines();
      std::string reason;
      for (std::size_t i = 1; i < lines.size(); ++i) reason = JoinTexts({reason, lines[i]});
      Fail(FirstError().empty() ? reason : FirstError());
      return;
    }
    case Step::AwaitingProceed:
      return;
    case Step::Running:
      Judge();
      return;
  }
}

void FactoryJob::Judge() {
  const auto& lines = form_.FUpHist.Lines();
  auto completed = std::find_if(lines.begin(), lines.end(), [](const std::string& line) { return line.starts_with(kCompleted); });
  if (completed != lines.end() && FirstError().empty()) {
    Succeed(*completed);
    return;
  }
  Fail(FirstError().empty() ? StopReason() : FirstError());
}

std::string FactoryJob::StopReason() const {
  // Once the bootstrap is in, the flash code goes up through the software-upload dialogue, which
  // says on its own labels why it stopped; before that, the history says it.
  if (HistoryHolds(kBootstrapComplete)) {
    const std::string& status = form_.Label2.Caption();
    std::string reason = JoinTexts({form_.Label15.Caption(), IsProgressText(status) ? "" : status});
    if (!reason.empty()) return reason;
  }
  const auto& lines = form_.FUpHist.Lines();
  auto last = std::find_if(lines.rbegin(), lines.rend(), [](const std::string& line) {
    return !line.empty() && line != " " && !IsProgressText(line);
  });
  return last != lines.rend() ? *last : "the factory upload stopped";
}

void FactoryJob::ShowFactoryProgress() {
  std::optional<double> done;
  std::size_t bootLines = form_.MemoBoot.Lines().size();
  if (HistoryHolds(kBootstrapComplete)) {
    if (form_.BlockCount > 0 && form_.BlockIndex > 0) done = static_cast<double>(form_.BlockIndex) / form_.BlockCount;
  } else if (form_.LineNumber > 0 && bootLines > 0) {
    done = std::min(1.0, static_cast<double>(form_.LineNumber) / static_cast<double>(bootLines));
  }
  const auto& lines = form_.FUpHist.Lines();
  bool sending = !lines.empty() && IsProgressText(lines.back());
  ShowProgress(done, sending ? lines.back() : LastEvent());
}

}  // namespace vxf::cli
