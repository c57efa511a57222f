// What a production line reads of one job besides its text lines: its events for a controller
// (with --json) and its line in the job record (with --record or the station's record=). Fed by
// the job from the window's values (its outcome, progress and warnings), never from captions.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "app/JobOutcome.h"
#include "cli/Console.h"
#include "cli/JobEvents.h"
#include "cli/JobHost.h"
#include "cli/JobRecord.h"

namespace vxf::cli {

class JobReport {
 public:
  // events and record may be null: nobody reads that side. The job's time starts now.
  JobReport(JobClock& clock, Console& console, JsonEvents* events, RecordFile* record);

  JobFacts& Facts() { return facts_; }
  const JobFacts& Facts() const { return facts_; }
  // The job begins to work the unit: the started event, once. Blocks and checksum as far as
  // they are known by then.
  void Started(std::optional<int> blocks, const std::string& imageChecksum);
  // The window's progress changed: a phase event when its phase did, and a progress event at
  // most every quarter of a second of the job's clock (and for the last record or line).
  void Progress(const JobProgress& progress);
  void Warning(const JobWarning& warning);
  // The verdict event and the record line, once; the verdict's seconds are the job's.
  void Finished(JobVerdict verdict);
  // Seconds since the job began, by the job's clock, until it finished.
  double Seconds() const;

 private:
  JobClock& clock_;
  Console& console_;
  JsonEvents* events_;
  RecordFile* record_;
  JobFacts facts_;
  std::chrono::system_clock::time_point began_;
  std::chrono::milliseconds start_;
  bool started_ = false;
  bool finished_ = false;
  std::optional<double> finalSeconds_;
  JobPhase phase_ = JobPhase::Idle;
  std::optional<std::chrono::milliseconds> lastProgressAt_;
  std::int32_t lastDone_ = 0, lastTotal_ = 0;
};

}  // namespace vxf::cli
