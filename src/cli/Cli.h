// vxfflash-cli as a whole: reads the command line, builds one job per unit (or the file's
// preparation, or the port listing), runs them and turns their outcome into the exit status.
// The environment is passed in, so that tests run it in process with their own directories.
#pragma once

#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "cli/Job.h"
#include "cli/JobHost.h"
#include "cli/MessageLoop.h"

namespace vxf::cli {

struct Environment {
  Environment(std::ostream& output, std::ostream& errors) : out(output), err(errors) {}
  std::ostream& out;
  std::ostream& err;
  bool outputIsTerminal = false;
  bool inputIsTerminal = false;
  int terminalWidth = 80;
  std::string configDirectory;                // ends with '/'
  std::function<std::string()> appDirectory;  // the program's AppDir, ending with '/'
  std::string homeDirectory;
  std::string deviceRoot = "/";  // where `ports` looks for serial adapters (dev/, sys/)
  char decimalSeparator = '.';
  // Set when the user interrupts the program (null: never).
  const volatile std::sig_atomic_t* interrupted = nullptr;
  // Called once every job of the run has ended, before they are taken down (a bench looks at
  // what the program holds then).
  std::function<void()> afterJobs;
};

// The folder of a unit's job, among several in one AppDir: COM12/, or a device's name.
std::string PortFolderName(const UnitPort& port);

// The exit status for the arguments (without the program's name).
int RunCommandLine(const std::vector<std::string>& arguments, const Environment& environment);

// One run of a command line that has been read: its jobs stay for a look after the run.
class Session {
 public:
  Session(const Invocation& invocation, const Environment& environment);
  ~Session();
  // Throws UsageError for a file that is not there.
  int Run();
  const std::vector<std::unique_ptr<Job>>& Jobs() const { return jobs_; }

 private:
  int RunJobs();
  std::string ExistingFile() const;
  // The AppDir of a job: the one asked for, or its folder (empty: none) in it.
  std::string AppDirectoryFor(const std::string& folder) const;
  void MakeJobs();
  // The events for a controller and the job record, as the command line and the station ask.
  void OpenReporting();

  const Invocation invocation_;
  const Environment& environment_;
  Console console_;
  MessageLoop loop_;
  SystemJobClock systemClock_;
  SimulatedJobClock simulatedClock_;
  std::optional<JsonEvents> events_;
  std::unique_ptr<RecordFile> record_;
  std::optional<JobContext> context_;
  std::vector<std::unique_ptr<Job>> jobs_;
};

}  // namespace vxf::cli
