#include "cli/JobReport.h"

namespace vxf::cli {

namespace {

constexpr std::chrono::milliseconds kProgressEvery{250};

// The phases a controller follows once the job works the unit; the opening of the port and the
// file's preparation come before, and the report is the verdict.
bool Followed(JobPhase phase) {
  switch (phase) {
    case JobPhase::Handshake:
    case JobPhase::Erase:
    case JobPhase::Transfer:
    case JobPhase::Restart:
    case JobPhase::Verify:
    case JobPhase::Bootstrap:
    case JobPhase::FlashCode: return true;
    default: return false;
  }
}

}  // namespace

JobReport::JobReport(JobClock& clock, Console& console, JsonEvents* events, RecordFile* record)
    : clock_(clock),
      console_(console),
      events_(events),
      record_(record),
      began_(std::chrono::system_clock::now()),
      start_(clock.Monotonic()) {}

void JobReport::Started(std::optional<int> blocks, const std::string& imageChecksum) {
  if (started_) return;
  started_ = true;
  if (blocks) facts_.blocks = blocks;
  if (!imageChecksum.empty()) facts_.imageChecksum = imageChecksum;
  if (events_) events_->Started(facts_);
}

void JobReport::Progress(const JobProgress& progress) {
  if (!started_ || finished_ || !events_) return;
  // A factory job's flash code ends with the unit's thanks: it passes the state that begins a
  // software upload's restart on the way to its report, but nothing restarts.
  bool restartOfFactoryJob = facts_.kind == "factory" && progress.phase == JobPhase::Restart;
  if (progress.phase != phase_ && Followed(progress.phase) && !restartOfFactoryJob) {
    phase_ = progress.phase;
    lastProgressAt_.reset();
    events_->Phase(facts_.port, phase_);
  }
  // A phase that begins with the count where the last one left it has nothing new to tell.
  if (progress.total <= 0 || progress.done <= 0 || (progress.done == lastDone_ && progress.total == lastTotal_)) return;
  std::chrono::milliseconds now = clock_.Monotonic();
  bool last = progress.done >= progress.total;
  if (!last && lastProgressAt_ && now - *lastProgressAt_ < kProgressEvery) return;
  lastProgressAt_ = now;
  lastDone_ = progress.done;
  lastTotal_ = progress.total;
  events_->Progress(facts_.port, progress);
}

void JobReport::Warning(const JobWarning& warning) {
  if (finished_ || !events_) return;
  events_->Warning(facts_.port, warning);
}

void JobReport::Finished(JobVerdict verdict) {
  if (finished_) return;
  // Every job's events begin with its start, whenever it stopped.
  Started(std::nullopt, {});
  verdict.seconds = Seconds();
  finished_ = true;
  finalSeconds_ = verdict.seconds;
  if (events_) events_->Verdict(facts_.port, verdict);
  if (!record_) return;
  JobRecordEntry entry;
  entry.dateTime = LocalIsoTime(began_);
  entry.host = HostName();
  entry.facts = facts_;
  if (entry.facts.imageChecksum.empty() && verdict.fileChecksum) entry.facts.imageChecksum = *verdict.fileChecksum;
  entry.succeeded = verdict.succeeded;
  entry.reason = verdict.reason;
  entry.unitChecksum = verdict.unitChecksum.value_or("");
  entry.seconds = verdict.seconds;
  entry.version = ProgramVersion();
  std::string problem = record_->Append(entry);
  if (!problem.empty())
    console_.Error(facts_.port + ": the job's line could not be added to the record " + record_->Path() + ": " +
                   problem);
}

double JobReport::Seconds() const {
  if (finalSeconds_) return *finalSeconds_;
  return static_cast<double>((clock_.Monotonic() - start_).count()) / 1000.0;
}

}  // namespace vxf::cli
