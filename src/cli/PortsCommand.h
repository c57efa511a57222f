// `ports`: what COM 1 to 9 and the mapped ports above them stand for on this machine (the port
// map's entry or the built-in serial port), and whether each can be opened now, with the serial driver's own account of
// why not; then the serial adapters plugged in that no COM port maps, each with the port map line to add.
#pragma once

#include <string>

#include "cli/Console.h"

namespace vxf::cli {

// configDirectory holds the port map and ends with '/'. deviceRoot is where the adapters are
// looked for: "/", or a test's tree with dev/ and sys/.
void ListPorts(Console& console, const std::string& configDirectory, const std::string& deviceRoot = "/");

}  // namespace vxf::cli
