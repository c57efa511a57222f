// A job's outcome and progress as values: what the window's verdict captions and progress texts
// say, kept where the front ends (the window, the command line) can read them without reading
// captions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/StateMap.h"

namespace vxf {

enum class JobState { Idle, Running, Succeeded, Failed };

struct JobOutcome {
  JobState state = JobState::Idle;
  // The verdict in the window's words: the result for a success, why it stopped for a failure.
  std::string reason;
  // The restarted unit's memory checksum, when the job asked for it.
  std::optional<std::string> unitChecksum;
  // Records of the block file sent of all it holds (the last job's, for a factory job the flash
  // code's).
  std::int32_t blocksSent = 0;
  std::int32_t blocksTotal = 0;
};

struct JobProgress {
  JobPhase phase = JobPhase::Idle;
  // Records sent of the block file's, or bootstrap lines sent of the image's; 0 of 0 when the
  // phase counts nothing.
  std::int32_t done = 0;
  std::int32_t total = 0;
  // The progress text the window shows ("Sending block 5 of 9..."); empty before the first.
  std::string text;
};

}  // namespace vxf
