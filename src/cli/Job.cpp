#include "cli/Job.h"

#include <algorithm>

#include "cli/CommandLine.h"
#include "cli/DetachedPort.h"
#ifdef _WIN32
#include "platform/win32/Win32CommDriver.h"
#else
#include "platform/PortMap.h"
#include "platform/PosixCommDriver.h"
#include "platform/SerialAdapters.h"
#endif
#include "sim/program/FlashFile.h"

namespace vxf::cli {

std::string AdapterName(std::string_view device) {
  constexpr std::string_view kById = "/dev/serial/by-id/";
  if (!device.starts_with(kById)) return {};
  std::string_view name = device.substr(kById.size());
  if (name.empty() || name.find('/') != std::string_view::npos) return {};
  return std::string(name);
}

std::string JoinTexts(std::initializer_list<std::string_view> texts) {
  std::string joined;
  for (std::string_view text : texts) {
    if (text.empty()) continue;
    if (!joined.empty()) joined += ": ";
    joined += text;
  }
  return joined;
}

std::string InterruptedReason(JobPhase phase, bool factory) {
  const std::string again = factory ? "remove nothing, switch the unit off and start the Factory Bootstrap Upload again"
                                    : "switch it off and on, then upload again";
  switch (phase) {
    // Up to the unit's "READY" only the handshake's "U" has been sent, and the chip's bootstrap
    // loader is not started before Proceed.
    case JobPhase::Idle:
    case JobPhase::PortOpening:
    case JobPhase::Preparation:
    case JobPhase::Handshake:
      return std::string("interrupted before the ") + (factory ? "bootstrap" : "upload") +
             " began: the unit was not changed";
    case JobPhase::Bootstrap: return "interrupted during the bootstrap: " + again;
    // The unit has thanked for the whole image: what is left is its restart and checksum (a
    // factory job passes the restart's first state on the way to its report).
    case JobPhase::Restart:
    case JobPhase::Verify:
      return "interrupted after the unit took the whole image, before the job could check it: " + again +
             " to be sure of it";
    case JobPhase::Erase:
    case JobPhase::Transfer:
    case JobPhase::FlashCode:
    case JobPhase::Report: break;
  }
  return "interrupted: the unit is left without working firmware; " + again;
}

Job::Job(JobContext& context, JobSetup setup, std::string label)
    : context_(context),
      setup_(std::move(setup)),
      label_(std::move(label)),
      report_(context.clock, context.console, context.events, context.record),
      host_(context.loop, context.clock, context.decimalSeparator),
      unit_(setup_.portKind == PortKind::Simulated ? std::make_unique<sim::Unit>(setup_.unitOptions) : nullptr),
      driver_(MakeDriver()),
      chooser_(host_, context.configDirectory + "VXFflash.set", context.homeDirectory),
      form_(host_, *driver_, setup_.appDirectory) {
  host_.OnMessage = [this](std::string_view text, MessageKind kind) { OnMessage(text, kind); };
  form_.AttachChooser(chooser_);
  form_.OnProgress = [this] {
    report_.Progress(form_.Progress);
    ProgressChanged();
  };
  form_.OnWarning = [this](const JobWarning& warning) { report_.Warning(warning); };
  JobFacts& facts = report_.Facts();
  facts.port = label_;
  facts.baud = setup_.baud;
  if (setup_.portKind == PortKind::Simulated) {
    facts.device = "simulated";
  } else if (setup_.portKind == PortKind::Real) {
#ifdef _WIN32
    facts.device = "COM" + std::to_string(setup_.port);  // the system's own port
#else
    facts.device = setup_.device.empty() ? PortMap(context_.configDirectory).DevicePath(setup_.port) : setup_.device;
    facts.adapter = AdapterName(facts.device);
    // The adapter's serial number, for the device the port map's name leads to.
    if (!context_.adapterSerials.empty()) {
      auto found = context_.adapterSerials.find(DeviceBehind(context_.deviceRoot, facts.device));
      if (found != context_.adapterSerials.end()) facts.adapterSerial = found->second;
    }
#endif
  }
  // The window stops a transfer whose unit has been silent for SilentWaitLimit waits of 50 s.
  form_.SilentWaitLimit = static_cast<std::int16_t>(SilentWaitsFor(setup_.stallSeconds));
  // The window's status texts, in the order an operator reads them.
  for (const TControl* label :
       {&form_.Label12, &form_.Label8, &form_.Label15, &form_.Label4, &form_.Label2, &form_.Label10})
    watch_.Watch(*label);
  watch_.WatchLines(form_.FUpHist);
  for (const TControl* label : {&form_.Label19, &form_.StandInNotice, &form_.Label1, &form_.Label16})
    watch_.Watch(*label);
  form_.PortDevice = setup_.device;
  form_.Activate();  // as when the window is first shown
}

void Job::ChoosePort() {
  if (!setup_.device.empty()) return;
  std::string port = std::to_string(setup_.port);
  const auto& items = form_.CommPortBox.Items();
  if (std::find(items.begin(), items.end(), port) != items.end())
    form_.CommPortBox.SelectItem(port);
  else
    form_.CommPortBox.SetText(port);
}

std::unique_ptr<CommDriver> Job::MakeDriver() {
  switch (setup_.portKind) {
    case PortKind::Simulated: {
      auto link = std::make_unique<sim::VirtualLink>(host_, *unit_, setup_.port);
      link_ = link.get();
      return link;
    }
    case PortKind::Detached: return std::make_unique<DetachedPort>();
    case PortKind::Real: break;
  }
    // A driver of its own: its account of a failed opening is then this job's port's.
#ifdef _WIN32
  return std::make_unique<Win32CommDriver>(context_.loop);  // COMn is the system's own, no port map
#else
  return std::make_unique<PosixCommDriver>(context_.loop, PortMap(context_.configDirectory));
#endif
}

void Job::AdvanceLine(std::chrono::milliseconds step) {
  if (link_ && outcome_ == Outcome::Running) link_->Advance(step);
}

void Job::Tick() {
  if (outcome_ != Outcome::Running) return;
  if (form_.Timer1.Enabled()) form_.Timer1Timer();
  for (const std::string& event : watch_.TakeNew())
    if (!outcomeOnly_) Event(event);
  if (outcome_ == Outcome::Running) Operate();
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
  // A warning box says why a port did not open: the window's reason for the failure holds it.
  if (kind == MessageKind::mtWarning) return;
  if (kind == MessageKind::mtError && firstError_.empty()) firstError_ = text;
  errorsTold_.emplace_back(text);
  context_.console.Error(label_ + ": " + std::string(text));
}

std::string Job::FailureReason(std::string_view fallback) const {
  if (!firstError_.empty()) return firstError_;
  if (form_.Outcome.state == JobState::Failed && !form_.Outcome.reason.empty()) return form_.Outcome.reason;
  return std::string(fallback);
}

void Job::Event(std::string_view text) {
  lastEvent_ = text;
  context_.console.Line(label_ + ": " + std::string(text));
}

void Job::ShowProgress(std::optional<double> done, std::string_view text) {
  if (!outcomeOnly_) context_.console.Progress(label_, done, text);
}

std::string Job::SaveSimulatedFlash() {
  if (flashSaved_ || !unit_ || setup_.simFlashOut.empty()) return {};
  flashSaved_ = true;
  try {
    sim::SaveFlashImage(unit_->Memory(), setup_.simFlashOut);
  } catch (const std::exception& error) {
    return "the simulated unit's flash: " + std::string(error.what());
  }
  return {};
}

void Job::Succeed(const std::string& verdict) {
  // The flash is part of what a successful job hands over.
  if (std::string problem = SaveSimulatedFlash(); !problem.empty()) {
    Fail(problem);
    return;
  }
  outcome_ = Outcome::Succeeded;
  verdict_ = verdict;
  Report();
  ShowProgress(1.0, "succeeded: " + verdict);
  context_.console.Line(label_ + ": succeeded: " + verdict);
}

void Job::Fail(const std::string& reason) {
  if (outcome_ != Outcome::Running) return;
  outcome_ = Outcome::Failed;
  verdict_ = reason;
  Report();
  ShowProgress(std::nullopt, "failed: " + reason);
  context_.console.Line(label_ + ": failed: " + reason);
  // One line on standard error for each thing that went wrong: a box already said this one.
  if (std::find(errorsTold_.begin(), errorsTold_.end(), reason) == errorsTold_.end())
    context_.console.Error(label_ + ": " + reason);
  // What the unit holds after a failed job is what is worth looking at.
  if (std::string problem = SaveSimulatedFlash(); !problem.empty()) context_.console.Error(label_ + ": " + problem);
}

void Job::Interrupt() {
  // A job that only converts a file has no unit to speak of.
  Fail(outcomeOnly_ ? "interrupted" : InterruptedReason(form_.Progress.phase, report_.Facts().kind == "factory"));
}

void Job::Started(std::optional<int> blocks, const std::string& imageChecksum) {
  // The rate the port was opened at: the factory job's bootstrap runs at its own.
  if (form_.UploadBaud != 0) Facts().baud = form_.UploadBaud;
  report_.Started(blocks, imageChecksum);
}

void Job::Report() {
  // A factory job counts its flash code's records only once the bootstrap is in.
  JobFacts& facts = report_.Facts();
  if (!facts.blocks && form_.BlockCount > 0) facts.blocks = form_.BlockCount;
  if (facts.imageChecksum.empty()) facts.imageChecksum = form_.ImageChecksumText.str();
  if (form_.UploadBaud != 0) facts.baud = form_.UploadBaud;
  JobVerdict verdict;
  verdict.succeeded = outcome_ == Outcome::Succeeded;
  verdict.reason = verdict_;
  verdict.unitChecksum = form_.Outcome.unitChecksum;
  verdict.fileChecksum = form_.FileChecksum;
  report_.Finished(verdict);
}

}  // namespace vxf::cli
