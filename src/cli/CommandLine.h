// The command line of vxfflash-cli: which job, on which ports, with which file and options. Every
// mistake is found here, before a port is touched, and told in one line.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/SimulatedUnitOptions.h"

namespace vxf::cli {

// A command line that cannot be run; the text is the one line the user is shown.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Command { Help, Version, Convert, Upload, Factory, Ports };

// The numbers of the COM ports a unit can be on.
inline constexpr int kFirstComPort = 1, kLastComPort = 256;

// A unit's port as the command line names it: a COM port by its number, or a device by its path
// (a line controller's /dev/serial/by-id/... name, which needs no port map).
struct UnitPort {
  int number = 0;      // 1 to 256; 0 for a device path
  std::string device;  // the path; empty for a COM port
  // "COM12", or the path: how the port is named in every line, event and record.
  std::string Label() const;
  friend bool operator==(const UnitPort&, const UnitPort&) = default;
};

// What stands in a --port value for a COM port, besides its number: "COM12" and "\\.\COM12", in
// any letter case. 0 for anything else.
int ComPortNamed(const std::string& text);

struct Invocation {
  Command command = Command::Help;
  std::vector<UnitPort> ports;  // in the order given, each once
  std::uint16_t baud = 38400;   // the window's default rate
  std::string file;             // as given
  bool capture = false;
  std::string appDirectory;  // empty: the program's own, as the window's
  int stallSeconds = 150;    // a unit silent this long during the transfer is given up
  bool simulate = false;
  std::vector<SimArgument> simArguments;
  bool json = false;   // the jobs' events as JSON lines instead of the text
  std::string record;  // the job record to append to; empty: the station's, if it sets one
};

// arguments excludes the program name. Throws UsageError.
Invocation ParseCommandLine(const std::vector<std::string>& arguments);

// A transfer's silence is counted, as the window counts it, in waits of kSilentWaitSeconds: the
// unit is given up after SilentWaitsFor(S) of them for --stall-timeout S, S rounded to the
// nearest wait and kept between one wait and kMostSilentWaits.
inline constexpr int kSilentWaitSeconds = 50;
inline constexpr int kMostSilentWaits = 600;
int SilentWaitsFor(int stallSeconds);
// What --stall-timeout S will do, for the user to read, when it is not S seconds; empty when it is.
std::string StallTimeoutNote(int stallSeconds);

}  // namespace vxf::cli
