#include "cli/SimulatedUnitOptions.h"

#include <map>
#include <set>
#include <stdexcept>

#include "cli/CommandLine.h"
#include "sim/program/ProgramOptions.h"

namespace vxf::cli {

namespace {

constexpr std::string_view kPrefix = "--sim-";

// The unit program's options without a value. The ones about its own pseudo-terminal, the flash it
// starts with, its log and who powers it make no sense for a unit inside this program.
const std::set<std::string> kFlags = {"never-power", "jumpers", "no-id", "clean-power-up"};
const std::set<std::string> kNotHere = {"link", "flash-in", "quiet", "powered", "manual-power", "help", "report"};
// Short names for the faults most asked for.
const std::map<std::string, std::string> kAliases = {{"silent", "never-power"}, {"noise", "noise-in"}};

// "text@N" into text and N when N is a COM port number; otherwise the text as it is.
std::pair<std::string, int> SplitPort(const std::string& text, const std::string& given) {
  std::size_t at = text.rfind('@');
  if (at == std::string::npos) return {text, 0};
  std::string number = text.substr(at + 1);
  bool digits = !number.empty() && number.size() <= 3 && number[0] != '0' &&
                number.find_first_not_of("0123456789") == std::string::npos;
  int port = digits ? std::stoi(number) : 0;
  if (port < kFirstComPort || port > kLastComPort)
    throw UsageError(given + ": '@" + number + "' does not name a COM port from " + std::to_string(kFirstComPort) +
                     " to " + std::to_string(kLastComPort));
  return {text.substr(0, at), port};
}

// The unit program's messages name its own spelling of the option; the user wrote ours.
std::string InUserTerms(std::string message, const SimArgument& argument) {
  for (std::size_t at = message.find(argument.unitOption); at != std::string::npos;
       at = message.find(argument.unitOption, at + argument.given.size()))
    message.replace(at, argument.unitOption.size(), argument.given);
  return message;
}

std::vector<std::string> UnitArguments(const SimArgument& argument) {
  std::vector<std::string> arguments{argument.unitOption};
  if (argument.value) arguments.push_back(*argument.value);
  return arguments;
}

// The unit program's reading of the arguments for every unit and for the one on COM `port`.
sim::ProgramOptions ProgramOptionsFor(const std::vector<SimArgument>& arguments, int port) {
  std::vector<std::string> unitArguments;
  for (const SimArgument& argument : arguments) {
    if (argument.port != 0 && argument.port != port) continue;
    for (std::string& piece : UnitArguments(argument)) unitArguments.push_back(std::move(piece));
  }
  try {
    return sim::ParseProgramOptions(unitArguments);
  } catch (const std::invalid_argument& error) {
    throw UsageError(error.what());  // each argument passed alone already, so this is not expected
  }
}

}  // namespace

std::optional<SimArgument> TakeSimArgument(const std::vector<std::string>& arguments, std::size_t& at) {
  const std::string& token = arguments[at];
  if (token.rfind(kPrefix, 0) != 0) return std::nullopt;
  std::string name = token.substr(kPrefix.size());
  SimArgument argument;
  bool flag = false;
  {
    auto [bare, port] = SplitPort(name, token);
    std::string resolved = kAliases.contains(bare) ? kAliases.at(bare) : bare;
    flag = kFlags.contains(resolved);
    if (flag) {
      name = bare;
      argument.port = port;
    } else if (port != 0) {
      throw UsageError(token + ": the COM port goes after the value (" + std::string(kPrefix) + bare + " VALUE@N)");
    }
    argument.given = std::string(kPrefix) + bare;
    argument.unitOption = "--" + resolved;
    if (kNotHere.contains(resolved)) throw UsageError(argument.given + " is not an option of the units simulated here");
  }
  if (!flag) {
    if (at + 1 >= arguments.size()) {
      // The unit program's parser says whether the option is unknown or only lacks its value.
      try {
        sim::ParseProgramOptions({argument.unitOption});
      } catch (const std::invalid_argument& error) {
        throw UsageError(InUserTerms(error.what(), argument));
      }
      throw UsageError(argument.given + " needs a value");
    }
    auto [value, port] = SplitPort(arguments[++at], argument.given);
    argument.value = value;
    argument.port = port;
  }
  // Checked alone now, so that a mistake is told before anything runs.
  try {
    sim::ParseProgramOptions(UnitArguments(argument));
  } catch (const std::invalid_argument& error) {
    throw UsageError(InUserTerms(error.what(), argument));
  }
  return argument;
}

sim::UnitOptions UnitOptionsFor(const std::vector<SimArgument>& arguments, int port, bool factory) {
  sim::UnitOptions options = ProgramOptionsFor(arguments, port).unit;
  if (factory) options.bootstrapJumpers = true;
  return options;
}

std::string FlashOutFor(const std::vector<SimArgument>& arguments, int port) {
  return ProgramOptionsFor(arguments, port).flashOut;
}

}  // namespace vxf::cli
