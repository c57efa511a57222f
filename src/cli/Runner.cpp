#include "cli/Runner.h"

#include <unistd.h>

#include <algorithm>

namespace vxf::cli {

namespace {
constexpr std::chrono::milliseconds kTick{50};  // the window's Timer1
// Under simulated pacing the lines move this far at a time, and what arrived is handled after
// each step, as the real loop handles the ports' data between ticks: a request is answered once
// it has come, not at the next tick.
constexpr std::chrono::milliseconds kLineStep{1};
}  // namespace

Runner::Runner(MessageLoop& loop, Console& console, SimulatedJobClock* clock, Settings settings)
    : loop_(loop), console_(console), clock_(clock), settings_(settings) {}

Runner::~Runner() {
  if (prompted_ && !enterPressed_) loop_.UnwatchReadable(settings_.input);
}

bool Runner::AnyRunning(const std::vector<std::unique_ptr<Job>>& jobs) const {
  return std::any_of(jobs.begin(), jobs.end(), [](const auto& job) { return job->State() == Job::Outcome::Running; });
}

int Runner::Run(const std::vector<std::unique_ptr<Job>>& jobs) {
  for (const auto& job : jobs) job->Start();
  nextTick_ = std::chrono::steady_clock::now();
  while (AnyRunning(jobs)) {
    if (settings_.interrupted != nullptr && *settings_.interrupted != 0) {
      for (const auto& job : jobs) job->Interrupt();
      break;
    }
    if (settings_.pacing == Pacing::Simulated && clock_ != nullptr) {
      if (clock_->Elapsed() >= settings_.simulatedLimit) {
        auto hours = std::chrono::duration_cast<std::chrono::hours>(settings_.simulatedLimit).count();
        for (const auto& job : jobs)
          job->GiveUp("still running after " + std::to_string(hours) + " hours of simulated time; given up");
        break;
      }
      for (std::chrono::milliseconds moved{0}; moved < kTick; moved += kLineStep) {
        for (const auto& job : jobs) job->AdvanceLine(kLineStep);
        clock_->Advance(kLineStep);
        loop_.ProcessMessages();
      }
    } else if (settings_.pacing == Pacing::RealTime) {
      WaitForNextTick();
    }
    for (const auto& job : jobs) job->Tick();
    HandleProceed(jobs);
    console_.Refresh(false);
  }
  console_.Refresh(true);
  return static_cast<int>(
      std::count_if(jobs.begin(), jobs.end(), [](const auto& job) { return job->State() == Job::Outcome::Failed; }));
}

void Runner::WaitForNextTick() {
  using Clock = std::chrono::steady_clock;
  nextTick_ += kTick;
  // The ports' data is handled while waiting, as the window's loop handles it between ticks.
  for (auto now = Clock::now(); now < nextTick_; now = Clock::now()) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(nextTick_ - now);
    loop_.WaitAndProcess(static_cast<int>(left.count()));
  }
  // Ticks that fell behind (a slow disk, a suspended terminal) are dropped, not run in a burst,
  // as a toolkit timer drops them.
  if (Clock::now() - nextTick_ > kTick) nextTick_ = Clock::now();
}

void Runner::HandleProceed(const std::vector<std::unique_ptr<Job>>& jobs) {
  auto waiting = [](const auto& job) { return job->AwaitingProceed(); };
  if (std::none_of(jobs.begin(), jobs.end(), waiting)) return;
  if (settings_.waitForEnter && !enterPressed_) {
    // One prompt for every unit: it waits until each job has reached its instructions.
    bool stillOpening = std::any_of(jobs.begin(), jobs.end(), [](const auto& job) {
      return job->State() == Job::Outcome::Running && !job->AwaitingProceed();
    });
    if (stillOpening || prompted_) return;
    prompted_ = true;
    console_.Prompt("Fit the jumpers and switch the unit on as said above, then press Enter");
    loop_.WatchReadable(settings_.input, [this] {
      char line[256];
      [[maybe_unused]] ssize_t ignored = ::read(settings_.input, line, sizeof line);  // Enter, or the end of input
      enterPressed_ = true;
      loop_.UnwatchReadable(settings_.input);
    });
    return;
  }
  for (const auto& job : jobs)
    if (job->AwaitingProceed()) job->Proceed();
}

}  // namespace vxf::cli
