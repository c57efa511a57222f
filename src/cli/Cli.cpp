#include "cli/Cli.h"

#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "cli/FactoryJob.h"
#include "cli/PortsCommand.h"
#include "cli/Runner.h"
#include "cli/SoftwareJob.h"
#include "cli/StationConfig.h"
#include "cli/Summary.h"
#include "cli/Usage.h"
#include "forms/FilePath.h"
#include "forms/PrivateDirectories.h"
#include "generated/Version.h"
#include "image/FileCreation.h"
#ifndef _WIN32
#include "platform/SerialAdapters.h"
#endif

namespace fs = std::filesystem;

namespace vxf::cli {

int RunCommandLine(const std::vector<std::string>& arguments, const Environment& environment) {
  try {
    Invocation invocation = ParseCommandLine(arguments);
    Session session(invocation, environment);
    return session.Run();
  } catch (const UsageError& error) {
    environment.err << "vxfflash-cli: " << error.what() << '\n';
    return kExitUsage;
  } catch (const std::exception& error) {
    environment.err << "vxfflash-cli: " << error.what() << '\n';
    return kExitJobFailed;
  }
}

Session::Session(const Invocation& invocation, const Environment& environment)
    : invocation_(invocation),
      environment_(environment),
      console_(environment.out, environment.err, environment.outputIsTerminal, environment.terminalWidth) {}

Session::~Session() {
  jobs_.clear();  // the jobs' ports go before the loop that watches them
}

int Session::Run() {
  switch (invocation_.command) {
    case Command::Help: environment_.out << UsageText(); return kExitSucceeded;
    case Command::Version: environment_.out << "vxfflash-cli " VXF_VERSION "\n"; return kExitSucceeded;
    case Command::Ports:
      ListPorts(console_, environment_.configDirectory, environment_.deviceRoot);
      return kExitSucceeded;
    default: return RunJobs();
  }
}

std::string Session::ExistingFile() const {
  std::error_code error;
  fs::path file = fs::absolute(PathFromUtf8(invocation_.file), error);
  if (error || !fs::exists(file, error)) throw UsageError(invocation_.file + ": no such file");
  if (fs::is_directory(file, error)) throw UsageError(invocation_.file + ": a directory, not a file");
  return Utf8Of(file.lexically_normal());
}

// The folder of one job among several is named after its port; Windows keeps the names COM1 to
// COM9 for its ports, so no folder there can have them.
#ifdef _WIN32
constexpr const char* kUnitFolderEnd = "-unit/";
#else
constexpr const char* kUnitFolderEnd = "/";
#endif

std::string PortFolderName(const UnitPort& port) {
  if (port.number > 0) return port.Label();
  // A device's own name (ttyUSB0, usb-Acme_..._A10K2XYZ-if00-port0), kept to what every file
  // system takes.
  std::string name = port.device.substr(port.device.find_last_of('/') + 1);
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') c = '_';
  if (name.find_first_not_of('.') == std::string::npos) name = "device";
  return name;
}

std::string Session::AppDirectoryFor(const std::string& folder) const {
  std::string directory = invocation_.appDirectory.empty() ? environment_.appDirectory() : invocation_.appDirectory;
  if (directory.back() != '/') directory += '/';
  // Jobs side by side each keep their own capture log and temporary files.
  if (!folder.empty()) directory += folder + kUnitFolderEnd;
  std::error_code error;
  CreatePrivateDirectories(directory, error);
  if (error) throw std::runtime_error(directory + " cannot be made: " + error.message());
  if (std::string unsafe = UnsafeDirectoryReason(directory); !unsafe.empty()) throw std::runtime_error(unsafe);
  return directory;
}

void Session::OpenReporting() {
  // The station's file is read, and a line it does not understand refused, even when the command
  // line names the record itself.
  StationConfig station = ReadStationConfig(environment_.configDirectory);
  std::string record = invocation_.record.empty() ? station.record : invocation_.record;
  if (!record.empty()) record_ = std::make_unique<RecordFile>(record);
  if (invocation_.json) {
    console_.DiscardText();
    events_.emplace(environment_.out);
  }
}

void Session::MakeJobs() {
  bool simulated = invocation_.simulate;
  JobClock& clock = simulated ? static_cast<JobClock&>(simulatedClock_) : systemClock_;
  if (invocation_.command == Command::Convert) {
    context_.emplace(JobContext{loop_, clock, console_, environment_.decimalSeparator, environment_.configDirectory,
                                environment_.homeDirectory});
    JobSetup setup;
    setup.portKind = PortKind::Detached;
    setup.appDirectory = AppDirectoryFor({});
    setup.baud = invocation_.baud;
    setup.file = ExistingFile();
    jobs_.push_back(std::make_unique<SoftwareJob>(*context_, setup, SoftwareJob::Kind::ConvertOnly, invocation_.file));
    return;
  }
  std::string file = invocation_.command == Command::Upload ? ExistingFile() : std::string();
  OpenReporting();
  context_.emplace(JobContext{loop_, clock, console_, environment_.decimalSeparator, environment_.configDirectory,
                              environment_.homeDirectory, events_ ? &*events_ : nullptr, record_.get(),
                              environment_.deviceRoot});
#ifndef _WIN32
  // Only the record tells an adapter's serial number: sysfs is read for it once, and only then.
  if (record_ && !simulated)
    for (const SerialAdapter& adapter : FindSerialAdapters(environment_.deviceRoot))
      context_->adapterSerials[adapter.device] = adapter.serial;
#endif
  bool factory = invocation_.command == Command::Factory;
  auto preparation = std::make_shared<SharedPreparation>();
  std::map<std::string, int> flashOuts;  // file -> the port whose unit writes it
  std::set<std::string> folders;
  for (const UnitPort& port : invocation_.ports) {
    JobSetup setup;
    setup.port = port.number;
    setup.device = port.device;
    setup.portKind = simulated ? PortKind::Simulated : PortKind::Real;
    if (simulated) {
      setup.unitOptions = UnitOptionsFor(invocation_.simArguments, port.number, factory);
      setup.simFlashOut = FlashOutFor(invocation_.simArguments, port.number);
      if (!setup.simFlashOut.empty() && !flashOuts.emplace(setup.simFlashOut, port.number).second)
        throw UsageError("--sim-flash-out: the units on COM" + std::to_string(flashOuts[setup.simFlashOut]) + " and " +
                         port.Label() + " would both write " + setup.simFlashOut + "; give each its own file with @N");
    }
    std::string folder;
    if (invocation_.ports.size() > 1) {
      // Two devices of one name in different folders each get a folder of their own.
      folder = PortFolderName(port);
      for (int n = 2; !folders.insert(folder).second; ++n) folder = PortFolderName(port) + "-" + std::to_string(n);
    }
    setup.appDirectory = AppDirectoryFor(folder);
    setup.capture = invocation_.capture;
    setup.stallSeconds = invocation_.stallSeconds;
    setup.baud = invocation_.baud;
    setup.file = file;
    std::string label = port.Label();
    if (factory)
      jobs_.push_back(std::make_unique<FactoryJob>(*context_, setup, label));
    else
      jobs_.push_back(std::make_unique<SoftwareJob>(*context_, setup, SoftwareJob::Kind::Upload, label, preparation));
  }
}

int Session::RunJobs() {
  // The time-out the user asked for is said where it cannot be kept as given.
  if (invocation_.command != Command::Convert)
    if (std::string note = StallTimeoutNote(invocation_.stallSeconds); !note.empty()) console_.Error(note);
  MakeJobs();
  bool realPorts = invocation_.command != Command::Convert && !invocation_.simulate;
  Runner::Settings settings;
  settings.pacing = realPorts ? Runner::Pacing::RealTime : Runner::Pacing::Simulated;
  settings.waitForEnter = realPorts && environment_.inputIsTerminal;
  settings.interrupted = environment_.interrupted;
  Runner runner(loop_, console_, invocation_.simulate ? &simulatedClock_ : nullptr, settings);
  int failed = runner.Run(jobs_);
  if (environment_.afterJobs) environment_.afterJobs();
  if (jobs_.size() > 1)
    for (const std::string& line : SummaryTable(jobs_)) console_.Line(line);
  // A job whose line is missing from the record did not go as the station needs.
  if (record_ && record_->Failed()) return kExitJobFailed;
  return failed > 0 ? kExitJobFailed : kExitSucceeded;
}

}  // namespace vxf::cli
