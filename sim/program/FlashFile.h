// The unit's flash in a file, for the program: loaded at the start (a unit that holds old
// firmware), written out after each upload so that scripts and end-to-end runs can compare it
// with the image they sent.
#pragma once

#include <string>

#include "sim/Flash.h"

namespace vxf::sim {

// Loads a flat image from address 0 (at most the flash's size). Throws std::runtime_error.
void LoadFlashImage(Flash& flash, const std::string& path);
// Writes all 4 MiB; readers never see a half-written file. Throws std::runtime_error.
void SaveFlashImage(const Flash& flash, const std::string& path);

}  // namespace vxf::sim
