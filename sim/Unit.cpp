#include "sim/Unit.h"

#include <algorithm>
#include <string>

#include "sim/LineModel.h"

namespace vxf::sim {

namespace {
constexpr std::uint8_t kHandshake = 0x55;
constexpr std::uint8_t kZeroByte = 0x00;
// Within a factory job the utility sends its next bytes a tick or two after each answer; a zero
// byte after this long a quiet line opens a new job.
constexpr SimTime kOperatorPause = std::chrono::seconds(1);

SimTime AsSimTime(auto duration) { return std::chrono::duration_cast<SimTime>(duration); }
}  // namespace

Unit::Unit(UnitOptions options)
    : options_(std::move(options)),
      out_(options_.faults.fromUnit, options_.faults.lineErrors),
      inboundFaults_(options_.faults.fromUtility),
      loader_(UnitParts{options_, flash_, out_, counters_, trace_, answers_}),
      application_(UnitParts{options_, flash_, out_, counters_, trace_, answers_}),
      bootstrap_(UnitParts{options_, flash_, out_, counters_, trace_, answers_}) {}

void Unit::Log(SimTime at, std::string_view what) const {
  if (trace_) trace_(at, what);
}

Phase Unit::CurrentPhase() const {
  switch (running_) {
    case Running::Off: return Phase::Off;
    case Running::Starting: return Phase::Starting;
    case Running::Restarting: return Phase::Restarting;
    case Running::Application: return Phase::Application;
    case Running::Bootstrap: return BootstrapPhase();
    case Running::Loader: break;
  }
  return LoaderPhase(loader_.CurrentStep());
}

Phase Unit::BootstrapPhase() const {
  switch (bootstrap_.CurrentStep()) {
    case Bootstrap::Step::AwaitingZeroByte: return Phase::AwaitingZeroByte;
    case Bootstrap::Step::TakingLoader1: return Phase::TakingLoader1;
    case Bootstrap::Step::TakingLoader2: return Phase::TakingLoader2;
    case Bootstrap::Step::TakingFrames: return Phase::TakingFrames;
    case Bootstrap::Step::Hung: return Phase::Halted;
    case Bootstrap::Step::Programmer: break;
  }
  // The programmer does not restart the unit: it waits for the jumpers to come off.
  BootLoader::Step step = bootstrap_.Programmer().CurrentStep();
  return step == BootLoader::Step::Finished ? Phase::AwaitingPowerCycle : LoaderPhase(step);
}

Phase Unit::LoaderPhase(BootLoader::Step step) {
  switch (step) {
    case BootLoader::Step::Handshake: return Phase::Handshake;
    case BootLoader::Step::AwaitingGo: return Phase::AwaitingGo;
    case BootLoader::Step::Erasing: return Phase::Erasing;
    case BootLoader::Step::Transfer: return Phase::Transfer;
    case BootLoader::Step::Halted: return Phase::Halted;
    case BootLoader::Step::Finished: return Phase::Restarting;
  }
  return Phase::Halted;
}

std::uint32_t Unit::Rate() const {
  if (running_ == Running::Loader) return loader_.Rate();
  if (running_ == Running::Application) return kApplicationRate;
  if (running_ == Running::Bootstrap) return bootstrap_.Rate();
  return 0;
}

void Unit::PowerOn(SimTime now, bool glitch) {
  AdvanceTo(now);
  SwitchOn(now, glitch);
}

void Unit::PowerOff(SimTime now) {
  AdvanceTo(now);
  answers_.EndJob();
  SwitchOff(now);
}

void Unit::SchedulePowerOn(SimTime at) {
  if (!Powered()) powerOnAt_ = std::min(powerOnAt_, at);
}

void Unit::SwitchOn(SimTime at, bool glitch) {
  powerOnAt_ = kNever;
  if (Powered() || options_.faults.neverPowersUp) return;
  Log(at, "powered up");
  running_ = Running::Starting;
  listeningAt_ = at + AsSimTime(options_.timings.loaderStartup);
  if (glitch) out_.PowerUpGlitch(at);
}

void Unit::SwitchOff(SimTime at) {
  if (Powered()) Log(at, "powered down");
  running_ = Running::Off;
  out_.CutOff(at);
  held_.clear();
  bootstrap_.Reset();  // RAM does not outlive the power
  powerOnAt_ = listeningAt_ = applicationAt_ = kNever;
}

SimTime Unit::NextWork() const {
  SimTime next = std::min(powerOnAt_, PowerLossDue());
  if (!held_.empty()) next = std::min(next, held_.front().at);
  switch (running_) {
    case Running::Starting: next = std::min(next, listeningAt_); break;
    case Running::Loader: next = std::min(next, loader_.Deadline()); break;
    case Running::Bootstrap: next = std::min(next, bootstrap_.Deadline()); break;
    case Running::Restarting: next = std::min(next, applicationAt_); break;
    default: break;
  }
  return next;
}

SimTime Unit::NextEvent() const { return std::min(NextWork(), out_.NextArrival()); }

void Unit::AdvanceTo(SimTime now) {
  for (SimTime due = NextWork(); due <= now; due = NextWork()) DoWorkDueAt(std::max(due, now_));
  now_ = std::max(now_, now);
}

void Unit::DoWorkDueAt(SimTime at) {
  now_ = at;
  if (PowerLossDue() <= at) {
    LosePower(at);
  } else if (powerOnAt_ <= at) {
    SwitchOn(at);
  } else if (!held_.empty() && held_.front().at <= at) {
    HeldByte byte = held_.front();
    held_.pop_front();
    Hear(byte.value, byte.rate, at);
  } else if (running_ == Running::Starting) {
    // The jumpers are read as the chip comes out of reset.
    if (options_.bootstrapJumpers) {
      running_ = Running::Bootstrap;
      bootstrap_.Reset();
      Log(at, "bootstrap ROM waits for the zero byte");
    } else {
      running_ = Running::Loader;
      loader_.Reset();
    }
  } else if (running_ == Running::Restarting) {
    running_ = Running::Application;
    application_.Reset();
    Log(at, "application running");
  } else if (running_ == Running::Loader) {
    loader_.OnDeadline(at);
    RestartIfLoaderFinished(at);  // "UPLOAD DONE" may have waited for a block to be programmed
  } else if (running_ == Running::Bootstrap) {
    bootstrap_.OnDeadline(at);
  }
  NoteProgress(at);
}

void Unit::RestartIfLoaderFinished(SimTime at) {
  if (running_ != Running::Loader || loader_.CurrentStep() != BootLoader::Step::Finished) return;
  // The loader restarts the unit once its last words have left.
  running_ = Running::Restarting;
  applicationAt_ = out_.IdleAt(at) + AsSimTime(options_.timings.applicationBoot);
}

void Unit::Receive(std::uint8_t byte, std::uint32_t rate, SimTime at) {
  AdvanceTo(at);
  Passage passage = inboundFaults_.Pass(byte);
  if (passage.dropped) return;
  // The line is a queue: a stalled byte holds back every byte behind it.
  SimTime heldUntil = at + passage.stall;
  if (!held_.empty()) heldUntil = std::max(heldUntil, held_.back().at + WireTime(rate));
  if (heldUntil > at) {
    held_.push_back({passage.value, rate, heldUntil});
    return;
  }
  Hear(passage.value, rate, at);
  NoteProgress(at);
}

void Unit::Hear(std::uint8_t byte, std::uint32_t rate, SimTime at) {
  OperatorNotices(byte, at);
  // Handshake characters the utility sent before it saw "READY" are no answer to it.
  bool answers =
      !(byte == kHandshake && running_ == Running::Loader && loader_.CurrentStep() == BootLoader::Step::AwaitingGo);
  answers_.UtilityByte(rate > 0 ? at - WireTime(rate) : at, at, answers);
  switch (running_) {
    case Running::Loader: {
      // Until the handshake the loader has no rate of its own: it measures the sender's.
      std::uint32_t listening = loader_.Rate();
      ++counters_.bytesHeard;
      loader_.Take(listening ? ReceivedAt(byte, rate, listening) : byte, rate, at);
      RestartIfLoaderFinished(at);
      return;
    }
    case Running::Application:
      ++counters_.bytesHeard;
      application_.Take(ReceivedAt(byte, rate, kApplicationRate), at);
      return;
    case Running::Bootstrap: {
      // Until the zero byte the ROM has no rate either: it measures the sender's.
      std::uint32_t listening = bootstrap_.Rate();
      ++counters_.bytesHeard;
      bootstrap_.Take(listening ? ReceivedAt(byte, rate, listening) : byte, rate, at);
      return;
    }
    default: return;  // off, starting or restarting: nobody listens
  }
}

void Unit::OperatorNotices(std::uint8_t byte, SimTime at) {
  bool afterQuiet = lastHeardAt_ == kNever || at - lastHeardAt_ >= kOperatorPause;
  lastHeardAt_ = at;
  if (!options_.powerUpOnHandshake) return;
  if (running_ == Running::Off) {
    if (at < outageEndsAt_) return;  // the power is out, not the switch
    SchedulePowerOn(at + AsSimTime(*options_.powerUpOnHandshake));
    return;
  }
  Phase phase = CurrentPhase();
  // A loader flooding the line is not seen to have stopped until the line has been quiet: the
  // utility's records may hold the handshake byte too.
  bool halted = phase == Phase::Halted && (afterQuiet || !Flooding());
  if (byte == kHandshake && (phase == Phase::Application || halted || phase == Phase::AwaitingPowerCycle)) {
    // A unit that no longer listens for the handshake gets switched off and on again; one whose
    // loader is busy does not, since a record may well hold the handshake byte. After a factory
    // upload the utility has told the operator to take the jumpers off with the power.
    if (phase == Phase::AwaitingPowerCycle) {
      options_.bootstrapJumpers = false;
      Log(at, "bootstrap jumpers removed");
    }
    PowerCycleBy(at);
  } else if (byte == kZeroByte && afterQuiet && running_ == Running::Bootstrap && phase != Phase::AwaitingZeroByte) {
    // Loaders and frames hold zero bytes too, but never after such a pause: this is a new job.
    PowerCycleBy(at);
  }
}

void Unit::PowerCycleBy(SimTime at) {
  answers_.EndJob();  // the operator switches off for the next job
  SwitchOff(at);
  SchedulePowerOn(at + AsSimTime(*options_.powerUpOnHandshake));
}

bool Unit::Flooding() const {
  if (running_ == Running::Loader) return loader_.Flooding();
  return running_ == Running::Bootstrap && bootstrap_.CurrentStep() == Bootstrap::Step::Programmer &&
         bootstrap_.Programmer().Flooding();
}

bool Unit::Transferring() const {
  if (running_ == Running::Loader) return loader_.CurrentStep() == BootLoader::Step::Transfer;
  return running_ == Running::Bootstrap && bootstrap_.CurrentStep() == Bootstrap::Step::Programmer &&
         bootstrap_.Programmer().CurrentStep() == BootLoader::Step::Transfer;
}

std::uint32_t Unit::BlocksThisUpload() const {
  return running_ == Running::Bootstrap ? bootstrap_.Programmer().BlocksThisUpload() : loader_.BlocksThisUpload();
}

SimTime Unit::PowerLossDue() const {
  const std::optional<PowerLoss>& loss = options_.faults.powerLoss;
  if (!loss || powerLossSpent_) return kNever;
  auto after = [&](SimTime from) { return from == kNever ? kNever : from + AsSimTime(loss->after); };
  switch (loss->point) {
    case PowerLossPoint::Time: return after(SimTime{0});
    case PowerLossPoint::Erase: return after(eraseStartedAt_);
    case PowerLossPoint::Restart: return after(thankYouLeftAt_);
    case PowerLossPoint::Transfer: break;  // counted in blocks, not timed
  }
  return kNever;
}

void Unit::NoteProgress(SimTime at) {
  if (counters_.erases != erasesSeen_) {
    erasesSeen_ = counters_.erases;
    eraseStartedAt_ = at;
  }
  if (counters_.uploadsCompleted != uploadsSeen_) {
    uploadsSeen_ = counters_.uploadsCompleted;
    thankYouLeftAt_ = out_.IdleAt(at);
  }
  const std::optional<PowerLoss>& loss = options_.faults.powerLoss;
  if (loss && !powerLossSpent_ && loss->point == PowerLossPoint::Transfer && Transferring() &&
      BlocksThisUpload() >= loss->afterBlocks)
    LosePower(at);
}

void Unit::LosePower(SimTime at) {
  powerLossSpent_ = true;
  if (!Powered()) return;  // nothing to lose
  ++counters_.powerLosses;
  const PowerLoss& loss = *options_.faults.powerLoss;
  Log(at, "power lost for " + std::to_string(loss.offFor.count()) + " ms");
  SwitchOff(at);
  powerOnAt_ = outageEndsAt_ = at + AsSimTime(loss.offFor);
}

bool Unit::TakeAdapterPull() {
  const std::optional<AdapterPull>& pull = options_.faults.adapterPull;
  if (!pull || adapterPullSpent_ || !Transferring() || BlocksThisUpload() < pull->afterBlocks) return false;
  adapterPullSpent_ = true;
  ++counters_.adapterPulls;
  Log(now_, "the utility's serial adapter is pulled out");
  return true;
}

std::vector<TimedByte> Unit::TakeSent(SimTime upTo) {
  AdvanceTo(upTo);
  std::vector<TimedByte> sent;
  out_.TakeArrived(upTo, sent);
  answers_.Delivered(upTo);
  return sent;
}

}  // namespace vxf::sim
