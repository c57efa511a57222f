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

// Something on the line that the job took in its stride: a line error, a reply the noise
// garbled, a chip that answered with something else, or what the job sent again because of it.
enum class LineTrouble {
  LineError,            // the port reported a framing, overrun, parity or break error
  GarbledReply,         // a reply that is not one of the unit's words
  WrongIdentification,  // bytes where the chip's identification byte was awaited
  RecordResent,         // a block record sent again (the unit asked, or its request was lost)
  CommandRepeated,      // a command sent again ("GO", "UPLOAD DONE", "FCS?")
  BootLineResent,       // a bootstrap line sent again after a bad acknowledgement
};

struct JobWarning {
  LineTrouble kind = LineTrouble::LineError;
  // What was received or sent again, in the words of the capture log.
  std::string text;
  // The record (RecordResent) or bootstrap line (BootLineResent) sent again; 0 otherwise.
  std::int32_t number = 0;
};

}  // namespace vxf
