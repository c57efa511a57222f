// Serves the unit on a pseudo-terminal in real time: the utility's bytes, which a pseudo-terminal
// passes on at once, are given the wire time the rate the utility set would take, the unit's
// answers are written when their last bit would have arrived, and a byte that reaches an end set to
// another rate arrives garbled, all as the virtual link does it in process. A terminal carries no
// line error flags: a byte with an error arrives as its bytes alone (an overrun's not at all). The
// utility's adapter is pulled out (FaultOptions::adapterPull) by unplugging the terminal, and
// plugged back as a new one.
#pragma once

#include <chrono>
#include <csignal>
#include <deque>
#include <functional>
#include <string>

#include "sim/Unit.h"
#include "sim/program/PtyPort.h"

namespace vxf::sim {

class RealTimeServer {
 public:
  RealTimeServer(Unit& unit, PtyPort& port) : unit_(unit), port_(port) {}

  // Called after each completed upload (to write the flash out).
  std::function<void()> OnUploadCompleted;
  // Called when the adapter has been plugged back, with the new terminal's path.
  std::function<void(const std::string& path)> OnPluggedBack;

  // Serves until stop becomes non-zero; stop is set by a signal handler, and the signals that
  // set it must be blocked by the caller (they are let through only while waiting).
  void Run(const volatile std::sig_atomic_t& stop);

 private:
  SimTime Now() const;
  void ReadFromUtility();
  void WriteToUtility(SimTime now);
  void PullOrPlugBack(SimTime now);

  Unit& unit_;
  PtyPort& port_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  // The utility's bytes on their way to the unit.
  std::deque<TimedByte> inbound_;
  SimTime inboundLineFreeAt_{0};
  SimTime plugBackAt_ = kNever;
};

}  // namespace vxf::sim
