#include "cli/Job.h"

#include <algorithm>

#include "cli/DetachedPort.h"
#include "platform/PortMap.h"
#include "platform/PosixCommDriver.h"

namespace vxf::cli {

namespace {
constexpr int kTicksPerSecond = 20;  // the window's timer runs every 50 ms
}  // namespace

std::string JoinTexts(std::initializer_list<std::string_view> texts) {
  std::string joined;
  for (std::string_view text : texts) {
    if (text.empty()) continue;
    if (!joined.empty()) joined += ": ";
    joined += text;
  }
  return joined;
}

Job::Job(JobContext& context, JobSetup setup, std::string label)
    : context_(context),
      setup_(std::move(setup)),
      label_(std::move(label)),
      host_(context.loop, context.clock, context.decimalSeparator),
      unit_(setup_.portKind == PortKind::Simulated ? std::make_unique<sim::Unit>(setup_.unitOptions) : nullptr),
      driver_(MakeDriver()),
      chooser_(host_, context.configDirectory + "VXFflash.set", context.homeDirectory),
      form_(host_, *driver_, setup_.appDirectory) {
  host_.OnMessage = [this](std::string_view text, MessageKind kind) { OnMessage(text, kind); };
  form_.AttachChooser(chooser_);
  // The window's status texts, in the order an operator reads them.
  for (const TControl* label :
       {&form_.Label12, &form_.Label8, &form_.Label15, &form_.Label4, &form_.Label2, &form_.Label10})
    watch_.Watch(*label);
  watch_.WatchLines(form_.FUpHist);
  for (const TControl* label : {&form_.Label19, &form_.StandInNotice, &form_.Label1, &form_.Label16})
    watch_.Watch(*label);
  form_.Activate();  // as when the window is first shown
}

std::unique_ptr<CommDriver> Job::MakeDriver() {
  switch (setup_.portKind) {
    case PortKind::Simulated: {
      auto link = std::make_unique<sim::VirtualLink>(host_, *unit_, setup_.port);
      link_ = link.get();
      return link;
    }
    case PortKind::Detached:
      return std::make_unique<DetachedPort>();
    case PortKind::Real:
      break;
  }
  // A driver of its own: its account of a failed opening is then this job's port's.
  return std::make_unique<PosixCommDriver>(context_.loop, PortMap(context_.configDirectory));
}

void Job::AdvanceLine(std::chrono::milliseconds step) {
  if (link_ && outcome_ == Outcome::Running) link_->Advance(step);
}

void Job::Tick() {
  if (outcome_ != Outcome::Running) return;
  if (form_.Timer1.Enabled()) form_.Timer1Timer();
  for (const std::string& event : watch_.TakeNew())
    if (!outcomeOnly_) Event(event);
  WatchForStall();
  if (outcome_ == Outcome::Running) Operate();
}

std::string Job::ProgressSignature() const {
  const auto& history = form_.FUpHist.Lines();
  return JoinTexts({form_.Label2.Caption(), form_.Label4.Caption(), form_.Label8.Caption(), form_.Label12.Caption(),
                    form_.Label15.Caption(), history.empty() ? "" : history.back()}) +
         "|" + std::to_string(history.size()) + "|" + std::to_string(form_.BlockIndex) + "|" +
         std::to_string(form_.LineNumber);
}

// A unit that falls silent in the middle of the transfer gets its block again every 1000 polls,
// without end: the window leaves it to the operator to give up. Here the program is the operator,
// and gives up once nothing has moved for the stall time.
void Job::WatchForStall() {
  if (outcome_ != Outcome::Running || form_.UploadState == 0) {
    ticksWithoutProgress_ = 0;
    return;
  }
  std::string signature = ProgressSignature();
  if (signature != lastSignature_) {
    lastSignature_ = std::move(signature);
    ticksWithoutProgress_ = 0;
    return;
  }
  if (++ticksWithoutProgress_ < setup_.stallSeconds * kTicksPerSecond) return;
  const auto& history = form_.FUpHist.Lines();
  std::string status = !form_.Label2.Caption().empty() ? form_.Label2.Caption()
                       : !history.empty()              ? history.back()
                                                       : lastEvent_;
  Fail(JoinTexts({"given up after " + std::to_string(setup_.stallSeconds) + " s without progress", status}));
}

bool Job::StartCapture() {
  if (!setup_.capture) return true;
  Press(form_.BtnCaptureFile);
  if (form_.CaptureOn) return true;
  Fail(FirstError().empty() ? "Capture.txt could not be opened in " + setup_.appDirectory : FirstError());
  return false;
}

void Job::OnMessage(std::string_view text, MessageKind kind) {
  // A box waits for its OK in the window; here it is a line, and the job goes on as the window's
  // would after the OK. An error box means the job did not go as it should.
  if (kind == MessageKind::mtWarning) {
    lastWarning_ = text;
    return;
  }
  if (kind == MessageKind::mtError && firstError_.empty()) firstError_ = text;
  errorsTold_.emplace_back(text);
  context_.console.Error(label_ + ": " + std::string(text));
}

void Job::Event(std::string_view text) {
  lastEvent_ = text;
  context_.console.Line(label_ + ": " + std::string(text));
}

void Job::ShowProgress(std::optional<double> done, std::string_view text) {
  if (!outcomeOnly_) context_.console.Progress(label_, done, text);
}

void Job::Succeed(const std::string& verdict) {
  outcome_ = Outcome::Succeeded;
  verdict_ = verdict;
  ShowProgress(1.0, "succeeded: " + verdict);
  context_.console.Line(label_ + ": succeeded: " + verdict);
}

void Job::Fail(const std::string& reason) {
  if (outcome_ != Outcome::Running) return;
  outcome_ = Outcome::Failed;
  verdict_ = reason;
  ShowProgress(std::nullopt, "failed: " + reason);
  context_.console.Line(label_ + ": failed: " + reason);
  // One line on standard error for each thing that went wrong: a box already said this one.
  if (std::find(errorsTold_.begin(), errorsTold_.end(), reason) == errorsTold_.end())
    context_.console.Error(label_ + ": " + reason);
}

}  // namespace vxf::cli
