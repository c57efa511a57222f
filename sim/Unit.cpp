#include "sim/Unit.h"

#include <algorithm>

#include "sim/LineModel.h"

namespace vxf::sim {

namespace {
constexpr std::uint8_t kHandshake = 0x55;

SimTime AsSimTime(auto duration) { return std::chrono::duration_cast<SimTime>(duration); }
}  // namespace

Unit::Unit(UnitOptions options)
    : options_(std::move(options)),
      out_(options_.faults.fromUnit),
      inboundFaults_(options_.faults.fromUtility),
      loader_(UnitParts{options_, flash_, out_, counters_, trace_}),
      application_(UnitParts{options_, flash_, out_, counters_, trace_}) {}

void Unit::Log(SimTime at, std::string_view what) const {
  if (trace_) trace_(at, what);
}

Phase Unit::CurrentPhase() const {
  switch (running_) {
    case Running::Off: return Phase::Off;
    case Running::Starting: return Phase::Starting;
    case Running::Restarting: return Phase::Restarting;
    case Running::Application: return Phase::Application;
    case Running::Loader: break;
  }
  switch (loader_.CurrentStep()) {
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
  return 0;
}

void Unit::PowerOn(SimTime now) {
  AdvanceTo(now);
  SwitchOn(now);
}

void Unit::PowerOff(SimTime now) {
  AdvanceTo(now);
  SwitchOff(now);
}

void Unit::SchedulePowerOn(SimTime at) {
  if (!Powered()) powerOnAt_ = std::min(powerOnAt_, at);
}

void Unit::SwitchOn(SimTime at) {
  powerOnAt_ = kNever;
  if (Powered() || options_.faults.neverPowersUp) return;
  Log(at, "powered up");
  running_ = Running::Starting;
  listeningAt_ = at + AsSimTime(options_.timings.loaderStartup);
}

void Unit::SwitchOff(SimTime at) {
  if (Powered()) Log(at, "powered down");
  running_ = Running::Off;
  out_.CutOff(at);
  held_.clear();
  powerOnAt_ = listeningAt_ = applicationAt_ = kNever;
}

SimTime Unit::NextWork() const {
  SimTime next = powerOnAt_;
  if (!held_.empty()) next = std::min(next, held_.front().at);
  switch (running_) {
    case Running::Starting: next = std::min(next, listeningAt_); break;
    case Running::Loader: next = std::min(next, loader_.Deadline()); break;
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
  if (powerOnAt_ <= at) {
    SwitchOn(at);
  } else if (!held_.empty() && held_.front().at <= at) {
    HeldByte byte = held_.front();
    held_.pop_front();
    Hear(byte.value, byte.rate, at);
  } else if (running_ == Running::Starting) {
    running_ = Running::Loader;
    loader_.Reset();
  } else if (running_ == Running::Restarting) {
    running_ = Running::Application;
    application_.Reset();
    Log(at, "application running");
  } else if (running_ == Running::Loader) {
    loader_.OnDeadline(at);
    RestartIfLoaderFinished(at);  // "UPLOAD DONE" may have waited for a block to be programmed
  }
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
}

void Unit::Hear(std::uint8_t byte, std::uint32_t rate, SimTime at) {
  OperatorNotices(byte, at);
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
    default:
      return;  // off, starting or restarting: nobody listens
  }
}

void Unit::OperatorNotices(std::uint8_t byte, SimTime at) {
  if (!options_.powerUpOnHandshake) return;
  SimTime delay = AsSimTime(*options_.powerUpOnHandshake);
  if (running_ == Running::Off) {
    SchedulePowerOn(at + delay);
  } else if (byte == kHandshake && (running_ == Running::Application || CurrentPhase() == Phase::Halted)) {
    // A unit that no longer listens for the handshake gets switched off and on again; one whose
    // loader is busy does not, since a record may well hold the handshake byte.
    SwitchOff(at);
    SchedulePowerOn(at + delay);
  }
}

std::vector<TimedByte> Unit::TakeSent(SimTime upTo) {
  AdvanceTo(upTo);
  std::vector<TimedByte> sent;
  out_.TakeArrived(upTo, sent);
  return sent;
}

}  // namespace vxf::sim
