// Runs jobs to their ends with one message loop, ticking every job's window every 50 ms as the
// window's timer would: of real time for real ports (the loop handles the ports' data between
// ticks), or of simulated time for simulated units and for jobs that need no unit, one tick
// after another as fast as the computer allows (the simulated lines move a millisecond at a time
// in between, their data handled after each).
#pragma once

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <vector>

#include "cli/Console.h"
#include "cli/Job.h"
#include "cli/JobHost.h"
#include "cli/MessageLoop.h"

namespace vxf::cli {

class Runner {
 public:
  enum class Pacing { RealTime, Simulated };

  struct Settings {
    Pacing pacing = Pacing::RealTime;
    // A job waiting for the go-ahead (factory: jumpers fitted, unit on) waits for Enter on
    // standard input; otherwise it goes on at once.
    bool waitForEnter = false;
    int input = STDIN_FILENO;  // where Enter comes from
    // Set (by a signal handler) when the user interrupts: running jobs are given up, their ports
    // closed and their capture logs completed on the way out.
    const volatile std::sig_atomic_t* interrupted = nullptr;
    // Simulated time after which jobs still running are given up, so that a unit that never
    // lets a job end cannot keep the program busy for ever.
    std::chrono::milliseconds simulatedLimit = std::chrono::hours(6);
  };

  // clock: the simulated clock the jobs read under simulated pacing; null for real time.
  Runner(MessageLoop& loop, Console& console, SimulatedJobClock* clock, Settings settings);
  ~Runner();

  // Starts every job and runs until all have ended; returns how many failed.
  int Run(const std::vector<std::unique_ptr<Job>>& jobs);

 private:
  bool AnyRunning(const std::vector<std::unique_ptr<Job>>& jobs) const;
  void WaitForNextTick();
  void HandleProceed(const std::vector<std::unique_ptr<Job>>& jobs);

  MessageLoop& loop_;
  Console& console_;
  SimulatedJobClock* clock_;
  Settings settings_;
  std::chrono::steady_clock::time_point nextTick_;
  bool prompted_ = false;
  bool enterPressed_ = false;
};

}  // namespace vxf::cli
