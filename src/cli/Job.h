// One job: a main window of its own (TForm1 with its chooser, its port and its host), worked
// by pressing its buttons as an operator would and judged by what it shows. Each job owns all of
// its state, so several run side by side in one program, one per unit.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/Uflash.h"
#include "app/chooser/Chfile1.h"
#include "cli/CaptionWatch.h"
#include "cli/Console.h"
#include "cli/JobHost.h"
#include "cli/JobReport.h"
#include "cli/MessageLoop.h"
#include "sim/Unit.h"
#include "sim/UnitOptions.h"
#include "sim/VirtualLink.h"

namespace vxf::cli {

// What every job shares with the others.
struct JobContext {
  MessageLoop& loop;
  JobClock& clock;
  Console& console;
  char decimalSeparator = '.';
  std::string configDirectory;   // the port map and the chooser's memory; ends with '/'
  std::string homeDirectory;     // where the chooser opens while it remembers no directory
  JsonEvents* events = nullptr;  // the jobs' events for a controller; null: none asked for
  RecordFile* record = nullptr;  // the job record; null: none kept
  std::string deviceRoot = "/";  // where the serial adapters are looked up (dev/, sys/)
  // Each adapter's serial number by its device (/dev/ttyUSB0), looked up once for all the jobs;
  // empty unless a record, which tells them, is kept.
  std::map<std::string, std::string> adapterSerials{};
};

// What stands behind the job's COM port.
enum class PortKind { Real, Simulated, Detached };

struct JobSetup {
  int port = 1;        // COM number; 0 for a device named by its path
  std::string device;  // that path; empty for a COM port
  PortKind portKind = PortKind::Real;
  sim::UnitOptions unitOptions;  // for a simulated unit
  std::string simFlashOut;       // a simulated unit's flash is written here when the job ends
  std::string appDirectory;      // the job's AppDir; ends with '/'
  bool capture = false;
  int stallSeconds = 150;  // a unit silent this long during the transfer: the job stops
  std::uint16_t baud = 38400;
  std::string file;  // the file to prepare, with its directory
};

// Why a job the user interrupted ended: whether the unit was changed by then, judged by the last
// phase the window entered, and what to do next. factory: a Factory Bootstrap Upload.
std::string InterruptedReason(JobPhase phase, bool factory);

class Job {
 public:
  enum class Outcome { Running, Succeeded, Failed };

  virtual ~Job() = default;
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  const std::string& Label() const { return label_; }
  // The first clicks of the job.
  virtual void Start() = 0;
  // A simulated unit's line and work move on by `step` (nothing for other ports).
  void AdvanceLine(std::chrono::milliseconds step);
  // One tick of the window's 50 ms timer, then the operator looks at the window and acts.
  void Tick();
  Outcome State() const { return outcome_; }
  const std::string& Verdict() const { return verdict_; }
  // How long the job took (so far), by the job's clock.
  double Seconds() const { return report_.Seconds(); }
  // A job that waits for the operator to say the unit is ready (the factory job's Proceed).
  virtual bool AwaitingProceed() const { return false; }
  virtual void Proceed() {}
  // Ends a job that has not ended by itself, for the reason given.
  void GiveUp(const std::string& reason) { Fail(reason); }
  // Ends a job the user interrupted, saying what that left the unit in and what to do next.
  void Interrupt();

  TForm1& Form() { return form_; }
  // The simulated unit behind the port; null for other ports.
  sim::Unit* SimulatedUnit() { return unit_.get(); }

 protected:
  Job(JobContext& context, JobSetup setup, std::string label);

  // Chooses the job's port in the window: picks its number, or types it where the list does not
  // hold it; a device named by its path takes the port box's place.
  void ChoosePort();
  // Looks at the window after each tick and clicks what comes next.
  virtual void Operate() = 0;
  // The window's progress changed (a record sent, a phase begun).
  virtual void ProgressChanged() {}
  // The job begins to work the unit, with the image's block count and checksum where known.
  void Started(std::optional<int> blocks, const std::string& imageChecksum);
  JobFacts& Facts() { return report_.Facts(); }
  void Press(TButton& button) { button.Click(); }
  // Enables the capture log when asked; false (and the job failed) when it could not be opened.
  bool StartCapture();
  void Event(std::string_view text);
  void ShowProgress(std::optional<double> done, std::string_view text);
  void Succeed(const std::string& verdict);
  void Fail(const std::string& reason);
  // The first error box the job showed; empty when none.
  const std::string& FirstError() const { return firstError_; }
  // Why a job stopped: the first error box it showed, else the window's reason.
  std::string FailureReason(std::string_view fallback) const;
  const std::string& LastEvent() const { return lastEvent_; }
  // The window's present progress text (the block or line being sent).
  bool IsProgress(std::string_view text) const { return !form_.Progress.text.empty() && text == form_.Progress.text; }
  JobHost& HostOfJob() { return host_; }
  // A job that only prepares a file tells no events and has no bar: the window's texts would
  // speak of a port and a unit that are not there.
  void TellOnlyTheOutcome() { outcomeOnly_ = true; }

  JobContext& context_;
  const JobSetup setup_;
  // Made before the window below, which it only refers to.
  CaptionWatch watch_{[this](std::string_view text) { return IsProgress(text); }};

 private:
  void OnMessage(std::string_view text, MessageKind kind);
  std::unique_ptr<CommDriver> MakeDriver();
  // Writes the simulated unit's flash where the setup says, once; why it could not, or empty.
  std::string SaveSimulatedFlash();
  // The verdict and the record line of a job that has just ended.
  void Report();

  // Made in this order and undone in reverse: the window closes its port before the driver goes,
  // and the driver before the unit it is a line to.
  std::string label_;
  JobReport report_;
  JobHost host_;
  std::unique_ptr<sim::Unit> unit_;
  sim::VirtualLink* link_ = nullptr;  // set while the driver is made
  std::unique_ptr<CommDriver> driver_;

 protected:
  TForm2 chooser_;
  TForm1 form_;

 private:
  Outcome outcome_ = Outcome::Running;
  bool outcomeOnly_ = false;
  bool flashSaved_ = false;
  std::string verdict_;
  std::string firstError_;
  std::vector<std::string> errorsTold_;
  std::string lastEvent_;
};

// The name of a device under /dev/serial/by-id/ (which names a USB adapter by its maker, model
// and serial number); empty for any other path.
std::string AdapterName(std::string_view device);

// "a: b" of the texts that are not empty.
std::string JoinTexts(std::initializer_list<std::string_view> texts);

}  // namespace vxf::cli
