// `ports`: what COM 1 to 9 stand for on this machine (the port map's entry or the built-in serial
// port), and whether each can be opened now, with the serial driver's own account of why not.
#pragma once

#include <string>

#include "cli/Console.h"

namespace vxf::cli {

// configDirectory holds the port map and ends with '/'.
void ListPorts(Console& console, const std::string& configDirectory);

}  // namespace vxf::cli
