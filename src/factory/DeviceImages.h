// The two device images the Factory Bootstrap Upload carries inside the program: the bootstrap
// image (the flash programmer Loader 2 takes frame by frame, `MemoBoot`) and the flash-code image
// (the boot loader the programmer writes into flash, `MemoFlshCode`). Each is a list of Intel HEX
// lines in upper case, one record per line, in the order they are sent or converted.
//
// The lines are embedded at build time from src/factory/images/ (or the directory the CMake
// option VXF_DEVICE_IMAGES_DIR names) into a source generated in the build tree, after the
// build has checked them against DeviceImageRules; an image that does not meet them stops the
// build. The views stay valid for the life of the program.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace vxf {

inline constexpr std::size_t kBootstrapImageLineCount = 161;
inline constexpr std::size_t kFlashCodeImageLineCount = 348;

// Every line of the bootstrap image, from the first extended address record to the end record.
std::span<const std::string_view> BootstrapImageLines();

// Every line of the flash-code image, from the extended segment address record to the end record.
std::span<const std::string_view> FlashCodeImageLines();

// Whether the embedded images are our stand-ins rather than the maker's files (the build tells
// them apart by the stand-ins' marker, factory/StandInImages.h). The stand-ins let the program
// be built, tested and tried against the simulated unit, but cannot program a real unit.
bool DeviceImagesAreStandIns();

}  // namespace vxf
