// The job's outcome and progress as values, beside the captions that show them.
#include "app/JobOutcome.h"

#include "app/Uflash.h"
#include "forms/ShownText.h"

namespace vxf {

void TForm1::BeginJob() {
  Outcome = JobOutcome{JobState::Running, {}, std::nullopt};
  ResultLine.clear();
  SetProgress(0, 0, {});
}

void TForm1::SucceedJob(const std::string& verdict) {
  if (Outcome.state != JobState::Running) return;
  Outcome.state = JobState::Succeeded;
  Outcome.reason = verdict;
}

void TForm1::FailJob(const std::string& reason) {
  if (Outcome.state == JobState::Failed) return;
  Outcome.state = JobState::Failed;
  Outcome.reason = reason;
}

void TForm1::SetProgress(std::int32_t done, std::int32_t total, std::string text) {
  Progress.done = done;
  Progress.total = total;
  Progress.text = std::move(text);
  if (OnProgress) OnProgress();
}

void TForm1::Warn(LineTrouble kind, std::string_view text, std::int32_t number) {
  if (!OnWarning) return;
  // A reply's line end is no part of what it said; the rest is shown as the unit sent it, written
  // out where it is not printable.
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
  OnWarning(JobWarning{kind, ShownText(text), number});
}

void TForm1::ShowResultLine(const std::string& text) {
  ResultLine = text;
  Label15.SetCaption(text);
}

std::string TForm1::AfterResultLine(std::string_view text) const {
  if (ResultLine.empty()) return std::string(text);
  if (text.empty()) return ResultLine;
  return ResultLine + ": " + std::string(text);
}

}  // namespace vxf
