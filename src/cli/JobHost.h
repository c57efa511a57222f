// What one job's forms need from their surroundings, without a window: the shared message loop,
// message boxes turned into lines on standard error, the chooser answered with the job's file,
// help that has nowhere to show, and a clock that is the system's or, for simulated units, one
// that runs with simulated time.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "cli/MessageLoop.h"
#include "forms/Host.h"

namespace vxf::cli {

// The time of day the jobs see.
class JobClock {
 public:
  virtual ~JobClock() = default;
  virtual TimeOfDay Now() = 0;
  // A time that only moves forward, for how long a job took (the time of day starts again at
  // midnight).
  virtual std::chrono::milliseconds Monotonic() = 0;
};

class SystemJobClock final : public JobClock {
 public:
  TimeOfDay Now() override;
  std::chrono::milliseconds Monotonic() override;
};

// Starts at the time of day it is made and moves only when told, with the simulated units.
class SimulatedJobClock final : public JobClock {
 public:
  SimulatedJobClock();
  explicit SimulatedJobClock(TimeOfDay start) : start_(start) {}
  void Advance(std::chrono::milliseconds step) { elapsed_ += step; }
  std::chrono::milliseconds Elapsed() const { return elapsed_; }
  TimeOfDay Now() override;
  std::chrono::milliseconds Monotonic() override { return elapsed_; }

 private:
  TimeOfDay start_;
  std::chrono::milliseconds elapsed_{0};
};

class JobHost final : public Host {
 public:
  JobHost(MessageLoop& loop, JobClock& clock, char decimalSeparator);

  // A message box: the text and whether it is an error.
  std::function<void(std::string_view text, MessageKind kind)> OnMessage;
  // A form shown modally: the answer an operator would give, as its modal result.
  std::function<int(TForm& form)> OnShowModal;

  void ProcessMessages() override { loop_.ProcessMessages(); }
  void Post(std::function<void()> message) override { loop_.Post(std::move(message)); }
  void ShowMessage(std::string_view text, MessageKind kind) override;
  // The help topics are the window's; a job run from the command line has nobody to read them.
  void ShowHelp(int) override {}
  int ShowModal(TForm& form) override;
  // Jobs end by themselves; nothing here clicks Close.
  void CloseMainWindow() override {}
  TimeOfDay Now() override { return clock_.Now(); }
  std::string LongTimeText(const TimeOfDay& time) override;
  char DecimalSeparator() override { return decimalSeparator_; }

 private:
  MessageLoop& loop_;
  JobClock& clock_;
  char decimalSeparator_;
};

// The decimal separator of the user's numeric locale, as the window takes it from its toolkit;
// '.' when it is not a plain character.
char UserDecimalSeparator();

}  // namespace vxf::cli
