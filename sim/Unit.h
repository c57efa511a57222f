// The simulated unit: power, its boot loader and its application over one flash memory (and, with
// its bootstrap jumpers fitted, the chip's bootstrap ROM and what it loads), fed with the bytes the
// utility puts on the line and giving back the bytes it sends, all with times. Both ways of running
// it (VirtualLink in process, vxfflash-unit on a pseudo-terminal) drive it alike: Receive the
// utility's bytes in time order, AdvanceTo for the unit's own work in between, and TakeSent for
// what has reached the utility's end of the line.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "sim/AnswerClock.h"
#include "sim/Application.h"
#include "sim/BootLoader.h"
#include "sim/Bootstrap.h"
#include "sim/Flash.h"
#include "sim/SimTime.h"
#include "sim/Transmitter.h"
#include "sim/UnitOptions.h"
#include "sim/UnitParts.h"

namespace vxf::sim {

enum class Phase {
  Off,
  Starting,   // powered, the loader not yet listening
  Handshake,  // the loader waits for "U"
  AwaitingGo,
  Erasing,
  Transfer,
  Halted,      // the loader has stopped (after "UPLOAD FAILED", or fallen silent)
  Restarting,  // after "THANK YOU", until the application runs
  Application,
  // With the bootstrap jumpers fitted; the programmer the frames held then goes through the boot
  // loader's phases above (Handshake to Halted), and ends in AwaitingPowerCycle.
  AwaitingZeroByte,
  TakingLoader1,
  TakingLoader2,
  TakingFrames,
  AwaitingPowerCycle,  // the programmer has said "THANK YOU"
};

class Unit {
 public:
  explicit Unit(UnitOptions options = {});
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;

  // Read as the unit runs: faults and timings may be changed between uploads.
  UnitOptions& Options() { return options_; }
  Flash& Memory() { return flash_; }
  const Flash& Memory() const { return flash_; }
  const UnitCounters& Counters() const { return counters_; }
  void SetTrace(UnitTrace trace) { trace_ = std::move(trace); }
  // How long the unit waited for the utility's answers, job by job: set its OnJobEnded to hear
  // of each job, and end the last one when the unit's run ends.
  AnswerClock& Answers() { return answers_; }
  const AnswerClock& Answers() const { return answers_; }

  // ---- power ----
  // glitch false: the glitch of the unit's line as the power comes on reaches nobody, since
  // nobody can have the far end open yet.
  void PowerOn(SimTime now, bool glitch = true);
  void PowerOff(SimTime now);
  void SchedulePowerOn(SimTime at);
  bool Powered() const { return running_ != Running::Off; }
  // Started with the jumpers fitted: the bootstrap ROM, its loaders or the programmer they loaded
  // run, until the power goes.
  bool InBootstrapMode() const { return running_ == Running::Bootstrap; }
  Phase CurrentPhase() const;
  // The rate the unit talks at now; 0 while it has none (off, or measuring the handshake or the
  // zero byte).
  std::uint32_t Rate() const;

  // ---- the line ----
  // A byte the utility sent at rate has fully arrived at the unit's receive pin at `at`.
  void Receive(std::uint8_t byte, std::uint32_t rate, SimTime at);
  // Runs the unit's own work (start-up, erase, programming, time-outs, restart) up to now.
  void AdvanceTo(SimTime now);
  // When something next happens by itself: work falls due, or a sent byte arrives.
  SimTime NextEvent() const;
  // The bytes the unit sent that have arrived at the utility's end by upTo, in order.
  std::vector<TimedByte> TakeSent(SimTime upTo);
  // Bytes the utility has sent, and the unit, since it was made.
  std::uint64_t BytesFromUtility() const { return inboundFaults_.Count(); }
  std::uint64_t BytesFromUnit() const { return out_.Count(); }
  // What a bootstrap has loaded into the chip's RAM since the power came on.
  const Ram& BootstrapMemory() const { return bootstrap_.Memory(); }

  // ---- the world around the unit ----
  // True once in the unit's life, at the moment the utility's serial adapter is to be pulled out
  // (FaultOptions::adapterPull): whoever carries the line then cuts it, and plugs it back.
  bool TakeAdapterPull();

 private:
  struct HeldByte {
    std::uint8_t value;
    std::uint32_t rate;
    SimTime at;
  };

  enum class Running { Off, Starting, Loader, Restarting, Application, Bootstrap };

  Phase BootstrapPhase() const;
  static Phase LoaderPhase(BootLoader::Step step);
  SimTime NextWork() const;
  void DoWorkDueAt(SimTime at);
  void RestartIfLoaderFinished(SimTime at);
  void Log(SimTime at, std::string_view what) const;
  void SwitchOn(SimTime at, bool glitch = true);
  void SwitchOff(SimTime at);
  void Hear(std::uint8_t byte, std::uint32_t rate, SimTime at);
  void OperatorNotices(std::uint8_t byte, SimTime at);
  void PowerCycleBy(SimTime at);  // the operator stand-in switches off, and on after its delay
  // A loader or the programmer floods the line with garbage (FaultOptions::floodAfterBlocks).
  bool Flooding() const;
  // A loader or the programmer takes records, and how many it has programmed in this upload.
  bool Transferring() const;
  std::uint32_t BlocksThisUpload() const;
  // When a power loss timed from an event is due; kNever when none is.
  SimTime PowerLossDue() const;
  // Looks at what the unit has just done: the events losses are timed from, and a loss due now.
  void NoteProgress(SimTime at);
  void LosePower(SimTime at);

  UnitOptions options_;
  Flash flash_;
  UnitCounters counters_;
  UnitTrace trace_;
  AnswerClock answers_;
  Transmitter out_;
  FaultInjector inboundFaults_;
  BootLoader loader_;
  Application application_;
  Bootstrap bootstrap_;

  Running running_ = Running::Off;
  SimTime now_{0};
  SimTime powerOnAt_ = kNever;
  SimTime listeningAt_ = kNever;    // Starting: when the loader listens
  SimTime applicationAt_ = kNever;  // Restarting: when the application runs
  SimTime lastHeardAt_ = kNever;    // the utility's byte before the latest; kNever before the first
  // Bytes a stalled line holds back; they reach the unit in order.
  std::deque<HeldByte> held_;

  bool powerLossSpent_ = false;
  bool adapterPullSpent_ = false;
  SimTime outageEndsAt_ = SimTime::min();  // the power comes back by itself then
  std::uint32_t erasesSeen_ = 0, uploadsSeen_ = 0;
  SimTime eraseStartedAt_ = kNever;  // the latest erase
  SimTime thankYouLeftAt_ = kNever;  // the latest "THANK YOU" has left the unit
};

}  // namespace vxf::sim
