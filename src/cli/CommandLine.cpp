/*
 * Turns the argument list into an Invocation. ParseCommandLine walks the arguments once, storing
 * each option's value in the Invocation and noting in a Given which options appeared; Check then
 * refuses the options and file that the chosen command does not take. Port lists go through
 * AddPorts, PortNumber and AddPort, which read numbers, ranges, COM names and device paths and
 * refuse duplicates; --baud and --stall-timeout go through Rate and WholeNumber. Mistakes are
 * reported as a one-line UsageError. SilentWaitsFor and StallTimeoutNote map a stall timeout onto
 * whole waits.
 */
#include "cli/CommandLine.h"

#include <algorithm>
#include <map>

#include "forms/Errors.h"
#include "serial/Serial.h"

namespace vxf::cli {

namespace {

// The words a user types for the commands; Version has no entry, so it is reached only through
// --version.
const std::map<std::string, Command> kCommands = {{"help", Command::Help},
                                                  {"convert", Command::Convert},
                                                  {"upload", Command::Upload},
                                                  {"factory", Command::Factory},
                                                  {"ports", Command::Ports}};

// Reverse lookup by a linear scan, used only to word Check's messages.
std::string NameOf(Command command) {
  for (const auto& [name, value] : kCommands)
    if (value == command) return name;
  return {};
}

// Numbers are read as the window reads its boxes, so that the two never disagree on one.
int WholeNumber(const std::string& option, const std::string& text) {
  try {
    return StrToInt(text);
  } catch (const ConvertError& error) {
    // The option's name goes in front so that the one-line message says which value was wrong.
    throw UsageError(option + ": " + error.what());
  }
}

// ComPortNamed returns 0 for anything that is not a COM name, and only then is the text read as a
// number; COM300 passes ComPortNamed and is caught by the range check instead.
int PortNumber(const std::string& text) {
  int port = ComPortNamed(text);
  if (port == 0) port = WholeNumber("--port", text);
  if (port < kFirstComPort || port > kLastComPort)
    throw UsageError("--port: " + text + " is not a COM port; they are " + std::to_string(kFirstComPort) + " to " +
                     std::to_string(kLastComPort));
  return port;
}

// Refuses a port already listed, whether repeated inside one --port value (as in 1-3,2) or across
// several --port options, so that ports holds each port once.
void AddPort(Invocation& invocation, const UnitPort& port) {
  if (std::find(invocation.ports.begin(), invocation.ports.end(), port) != invocation.ports.end())
    throw UsageError("--port: " + (port.number > 0 ? "COM " + std::to_string(port.number) : port.device) +
                     " is given twice");
  invocation.ports.push_back(port);
}

// A list of numbers, ranges ("1-16") and COM names; a device path ends it, since a path may hold a
// comma.
void AddPorts(Invocation& invocation, const std::string& text) {
  std::size_t start = 0;
  for (;;) {
    // A leading slash marks a device path: everything from there to the end is one path, commas
    // included, so a path can only come last in a list, as in 3,/dev/ttyUSB0.
    if (text.compare(start, 1, "/") == 0) {
#ifdef _WIN32
      // On Windows ports are named only by number or COMn, so a path is refused.
      throw UsageError("--port: " + text.substr(start) + " is not a port here: give its number or COMn");
#else
      AddPort(invocation, UnitPort{0, text.substr(start)});
      return;
#endif
    }
    std::size_t comma = text.find(',', start);
    std::string one = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    std::size_t dash = one.find('-', 1);  // after the first character, which may be a sign
    if (dash == std::string::npos) {
      AddPort(invocation, UnitPort{PortNumber(one), {}});
    } else {
      // Both ends go through PortNumber, so COM1-COM4 is a range too; 3-5 adds COM3, COM4 and
      // COM5.
      int first = PortNumber(one.substr(0, dash)), last = PortNumber(one.substr(dash + 1));
      if (first > last) throw UsageError("--port: " + one + " is not a range of ports: give the lower one first");
      for (int port = first; port <= last; ++port) AddPort(invocation, UnitPort{port, {}});
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

std::uint16_t Rate(const std::string& text) {
  int rate = WholeNumber("--baud", text);
  // The bound is checked before the cast so that 65536 is not cut to 0 and then judged by
  // IsValidBaudrate.
  if (rate <= 0 || rate > 0xFFFF || !IsValidBaudrate(static_cast<std::uint16_t>(rate)))
    throw UsageError("--baud: " + text +
                     " is not a rate the port can run at (300, 600, 1200, 2400, 4800, 9600, 14400, 19200, "
                     "38400 or 57600)");
  return static_cast<std::uint16_t>(rate);
}

// What each command takes besides its own required parts.
struct Given {
  // Records only whether an option appeared, because Invocation's defaults (baud 38400, stall 150)
  // cannot tell a value given from one left out.
  bool port = false, baud = false, capture = false, appDirectory = false, simulate = false, sim = false, stall = false;
  bool json = false, record = false;
};

// Help and Version accept anything; ports and convert refuse the options that only matter when
// talking to a unit; upload and factory fall through to the shared rules: at least one port,
// --sim- options only with --simulate, and under --simulate COM numbers only.
void Check(const Invocation& invocation, const Given& given) {
  const std::string command = NameOf(invocation.command);
  auto refuse = [&](bool present, const std::string& option) {
    if (present) throw UsageError(option + " is not an option of " + command);
  };
  auto refuseSimulation = [&] {
    refuse(given.simulate, "--simulate");
    // given.sim is set only after a SimArgument was stored, so front() exists; its given text
    // names the option as typed.
    if (given.sim) refuse(true, invocation.simArguments.front().given);
  };
  switch (invocation.command) {
    case Command::Help:
    case Command::Version: return;
    case Command::Ports:
      refuse(given.port, "--port");
      refuse(given.baud, "--baud");
      refuse(given.capture, "--capture");
      refuse(given.appDirectory, "--app-dir");
      refuse(given.stall, "--stall-timeout");
      refuse(given.json, "--json");
      refuse(given.record, "--record");
      refuseSimulation();
      if (!invocation.file.empty()) throw UsageError("ports takes no file ('" + invocation.file + "')");
      return;
    case Command::Convert:
      refuse(given.port, "--port");
      refuse(given.capture, "--capture");
      refuse(given.stall, "--stall-timeout");
      refuse(given.json, "--json");
      refuse(given.record, "--record");
      refuseSimulation();
      if (invocation.file.empty()) throw UsageError("convert needs the file to convert");
      return;
    case Command::Upload:
      if (invocation.file.empty()) throw UsageError("upload needs the file to upload");
      break;
    case Command::Factory:
      refuse(given.baud, "--baud");
      if (!invocation.file.empty())
        throw UsageError("factory takes no file ('" + invocation.file + "'): it carries its own images");
      break;
  }
  if (invocation.ports.empty()) throw UsageError(command + " needs --port N, the COM port of the unit");
  if (given.sim && !invocation.simulate) throw UsageError("the --sim- options need --simulate");
  // Device paths carry number 0, so this catches any path given together with --simulate.
  if (invocation.simulate)
    for (const UnitPort& port : invocation.ports)
      if (port.number == 0)
        throw UsageError("--port: " + port.device + ": --simulate puts its units on COM ports; give their numbers");
}

}  // namespace

std::string UnitPort::Label() const { return number > 0 ? "COM" + std::to_string(number) : device; }

int ComPortNamed(const std::string& text) {
  std::string_view name = text;
  if (name.starts_with("\\\\.\\")) name.remove_prefix(4);
  if (name.size() < 4 || name.size() > 6 || name[3] == '0') return 0;
  for (std::size_t i = 0; i < 3; ++i)
    if ((name[i] | 0x20) != "com"[i]) return 0;
  int number = 0;
  for (char c : name.substr(3)) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return number;
}

// Clamps to between 50 and 30000 s, then rounds to the nearest wait with halves going up: 150
// gives 3 waits, 75 gives (75+25)/50 = 2, 74 gives 1, and 10 is raised to 50 and gives 1.
int SilentWaitsFor(int stallSeconds) {
  int seconds = std::clamp(stallSeconds, kSilentWaitSeconds, kSilentWaitSeconds * kMostSilentWaits);
  return (seconds + kSilentWaitSeconds / 2) / kSilentWaitSeconds;
}

// Works back from the rounded count to seconds and returns nothing when they match: 75 becomes 100
// s with the note about waits of 50 s, 10 becomes 50 s, the shortest, and 40000 becomes 30000 s,
// the longest.
std::string StallTimeoutNote(int stallSeconds) {
  int seconds = SilentWaitsFor(stallSeconds) * kSilentWaitSeconds;
  if (seconds == stallSeconds) return {};
  std::string note = "--stall-timeout " + std::to_string(stallSeconds) + ": the unit is given up after " +
                     std::to_string(seconds) + " s";
  if (stallSeconds < kSilentWaitSeconds) return note + ", the shortest wait";
  if (stallSeconds > kSilentWaitSeconds * kMostSilentWaits) return note + ", the longest wait";
  return note + " (silence is counted in waits of " + std::to_string(kSilentWaitSeconds) + " s)";
}

// Options and the command word may come in any order; the first bare word is the command, the
// second the file, and a third is refused. value takes the next argument even when it starts with
// a dash, so --record --json records to a file named --json.
Invocation ParseCommandLine(const std::vector<std::string>& arguments) {
  Invocation invocation;
  Given given;
  bool commandGiven = false;
  bool help = false, version = false;
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    const std::string& argument = arguments[at];
    auto value = [&]() -> const std::string& {
      if (at + 1 >= arguments.size()) throw UsageError(argument + " needs a value");
      return arguments[++at];
    };
    // --help and --version are only noted here, so the rest of the line is still read and can
    // still throw; afterwards they take the place of any command.
    if (argument == "--help" || argument == "-h") {
      help = true;
    } else if (argument == "--version") {
      version = true;
    } else if (argument == "--port") {
      AddPorts(invocation, value());
      given.port = true;
    } else if (argument == "--baud") {
      invocation.baud = Rate(value());
      given.baud = true;
    } else if (argument == "--capture") {
      invocation.capture = given.capture = true;
    } else if (argument == "--app-dir") {
      invocation.appDirectory = value();
      if (invocation.appDirectory.empty()) throw UsageError("--app-dir needs a directory");
      given.appDirectory = true;
    } else if (argument == "--stall-timeout") {
      invocation.stallSeconds = WholeNumber(argument, value());
      if (invocation.stallSeconds < 1) throw UsageError("--stall-timeout: give a number of seconds above 0");
      given.stall = true;
    } else if (argument == "--json") {
      invocation.json = given.json = true;
    } else if (argument == "--record") {
      invocation.record = value();
      if (invocation.record.empty()) throw UsageError("--record needs a file");
      given.record = true;
    } else if (argument == "--simulate") {
      invocation.simulate = given.simulate = true;
    } else if (auto sim = TakeSimArgument(arguments, at)) {
      invocation.simArguments.push_back(std::move(*sim));
      given.sim = true;
    } else if (argument.size() > 1 && argument[0] == '-') {
      throw UsageError("unknown option '" + argument + "' (see --help)");
    } else if (!commandGiven) {
      auto command = kCommands.find(argument);
      if (command == kCommands.end())
        throw UsageError("unknown command '" + argument + "': the commands are convert, upload, factory and ports");
      invocation.command = command->second;
      commandGiven = true;
    } else if (invocation.file.empty()) {
      invocation.file = argument;
    } else {
      throw UsageError("unexpected argument '" + argument + "': give one file");
    }
  }
  // When both are given, help wins, and neither goes through Check, so the other options on the
  // line are ignored.
  if (help || version) {
    invocation.command = help ? Command::Help : Command::Version;
    return invocation;
  }
  if (!commandGiven) throw UsageError("no command given: convert, upload, factory or ports (see --help)");
  Check(invocation, given);
  return invocation;
}

}  // namespace vxf::cli
