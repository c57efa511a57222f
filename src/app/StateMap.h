// The map of the sequencer's states: every value UploadState takes, which subsystem's step runs
// in it, what it means and where it can go. The numbers are the ones the capture log's [pn] lines
// show and the operators speak of, so they never change; the dispatch goes through this table, and
// a test walks it.
//
// Two moves are open to every state and are not listed: staying (a wait that polls again) and 0,
// idle (a stop with its way back, a step abandoned by a file error, a pulled adapter, Go Back to
// Start).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace vxf {

// The folder whose step runs in a state.
enum class StepOwner {
  None,            // passed through inside a step, never met by a tick
  PortOpening,     // app/PortOpening.cpp
  Preparation,     // upload/Preparation.cpp
  SoftwareUpload,  // upload/SoftwareUpload.cpp
  Verification,    // upload/Verification.cpp
  Bootstrap,       // factory/Bootstrap.cpp
  FlashCode,       // factory/FlashCode.cpp
};

// What a job is doing, as a controller following it would name it.
enum class JobPhase {
  Idle,
  PortOpening,
  Preparation,
  Handshake,
  Erase,
  Transfer,
  Restart,
  Verify,
  Bootstrap,
  FlashCode,
  Report
};

std::string_view PhaseName(JobPhase phase);

struct StateEntry {
  std::int16_t number = 0;
  StepOwner owner = StepOwner::None;
  JobPhase phase = JobPhase::Idle;
  std::string_view meaning;
  // The states a step of this one moves to, besides staying and 0; unused places hold 0.
  std::array<std::int16_t, 5> targets{};
};

// A state a button or a notification writes from outside the states' steps.
struct StateEntryPoint {
  std::int16_t number = 0;
  std::string_view writtenBy;
};

std::span<const StateEntry> StateMap();
std::span<const StateEntryPoint> StateEntryPoints();
// The entry of `number`; null for a number the map does not hold.
const StateEntry* FindState(std::int16_t number);
JobPhase PhaseOfState(std::int16_t number);

// Poll limits: how many ticks of the 50 ms timer a reply wait (GetLineCR/GetLineLF) polls before
// it goes to its time-out state.
constexpr std::int16_t kOpeningPollLimit = 8;      // 0.4 s: set when the window opens, before any job
constexpr std::int16_t kReleasePollLimit = 100;    // 5 s for each "SWR?" to the restarted unit
constexpr std::int16_t kChecksumPollLimit = 200;   // 10 s for each "FCS?" (the unit sums 4 MiB first)
constexpr std::int16_t kTransferPollLimit = 1000;  // 50 s for "GO", the erase and each record request

}  // namespace vxf
