// Tells our stand-in device images (src/factory/images) from the maker's. Every byte the
// stand-ins' shape leaves open is the repeated marker below (tools/device-images/make_stand_ins.py),
// which no firmware holds. The build asks this of the images it embeds and records the answer
// with them (DeviceImagesAreStandIns() in DeviceImages.h).
#pragma once

#include <span>
#include <string_view>

namespace vxf {

inline constexpr std::string_view kStandInMarker = "STAND-IN IMAGE ";

// Whether the data of the image's data records, taken in line order, holds the marker. Lines
// that are not well-formed data records are passed over.
bool HoldsStandInMarker(std::span<const std::string_view> lines);

}  // namespace vxf
