// The command line of vxfflash-unit: the unit's timings and faults, how it is powered, where its
// port and its flash go.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "sim/UnitOptions.h"

namespace vxf::sim {

struct ProgramOptions {
  UnitOptions unit;
  bool poweredAtStart = false;
  std::string linkPath;
  std::string flashIn;   // an image the flash holds at the start
  std::string flashOut;  // where the flash is written after each upload and at the end
  std::string report;    // a line is added for each job: how long the unit waited for answers
  bool quiet = false;
  bool help = false;
  bool version = false;
};

// Throws std::invalid_argument with a message for the operator on a bad command line.
ProgramOptions ParseProgramOptions(const std::vector<std::string>& arguments);

std::string ProgramUsage();

}  // namespace vxf::sim
