// What the unit's programs (boot loader, application, bootstrap) share: the unit's options, its
// flash, its serial output, its counters and its trace, plus the texts it exchanges on the line.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "sim/AnswerClock.h"
#include "sim/Flash.h"
#include "sim/SimTime.h"
#include "sim/Transmitter.h"
#include "sim/UnitOptions.h"

namespace vxf::sim {

// Since the unit was made; for tests, benchmarks and the program's log.
struct UnitCounters {
  std::uint64_t bytesHeard = 0;        // bytes that reached a running loader or application
  std::uint32_t handshakes = 0;        // "READY" answers
  std::uint32_t handshakeRate = 0;     // the rate the loader last locked on to
  std::uint32_t erases = 0;            // erases started
  std::uint32_t blocksWritten = 0;     // records programmed into the flash
  std::uint32_t recordsRefused = 0;    // records answered with "RESEND BLOCK"
  std::uint32_t uploadsCompleted = 0;  // "THANK YOU" answers
  std::uint32_t queriesAnswered = 0;   // application replies
  std::uint32_t checksumAnswers = 0;   // of those, answers to the checksum query
  // With the bootstrap jumpers fitted:
  std::uint32_t zeroBytesMeasured = 0;  // bytes the bootstrap ROM took for its zero byte
  std::uint32_t bootstrapRate = 0;      // the rate it measured last
  std::uint32_t identifications = 0;    // identification bytes it answered with
  std::uint32_t loadersRun = 0;         // loaders taken byte for byte and run
  std::uint32_t framesAnswered = 0;     // frames Loader 2 acknowledged rightly
  std::uint32_t framesMisanswered = 0;  // frames it acknowledged wrongly (a fault)
  std::uint32_t programmerStarts = 0;   // programmers started after an end frame
  // Faults of the world around the unit:
  std::uint32_t powerLosses = 0;   // the power failed while the unit was on
  std::uint32_t adapterPulls = 0;  // the utility's serial adapter was pulled out
};

// A line for a log: what the unit did, and when.
using UnitTrace = std::function<void(SimTime at, std::string_view what)>;

struct UnitParts {
  const UnitOptions& options;
  Flash& flash;
  Transmitter& out;
  UnitCounters& counters;
  const UnitTrace& trace;
  AnswerClock& answers;

  void Log(SimTime at, std::string_view what) const {
    if (trace) trace(at, what);
  }
};

// The boot loader's words on the line. What it sends goes out ended by CR; the three texts that end
// in ": " have a number (four hexadecimal digits) between them and the CR. "GO" and "UPLOAD DONE"
// are the utility's commands to it, also ended by CR.
namespace unit_text {
inline constexpr std::string_view kReady = "READY";
inline constexpr std::string_view kGo = "GO";
inline constexpr std::string_view kInvalidStart = "INVALID START";
inline constexpr std::string_view kErasing = "ERASING...";
inline constexpr std::string_view kEraseError = "ERASE ERROR: ";
inline constexpr std::string_view kBlockBaseIndex = "BLOCK BASE INDEX: ";
inline constexpr std::string_view kEraseBlockTimeout = "ERASE BLOCK TIMEOUT: ";
inline constexpr std::string_view kEraseComplete = "ERASE COMPLETE";
inline constexpr std::string_view kSendBlock = "SEND BLOCK";
inline constexpr std::string_view kResendBlock = "RESEND BLOCK";
inline constexpr std::string_view kUploadFailed = "UPLOAD FAILED";
inline constexpr std::string_view kUploadDone = "UPLOAD DONE";
inline constexpr std::string_view kThankYou = "THANK YOU";
}  // namespace unit_text

}  // namespace vxf::sim
