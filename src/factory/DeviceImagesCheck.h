// Checks the lines of a device image against its rules (DeviceImageRules.h): every line a
// well-formed upper-case Intel HEX record of 0 to 16 data bytes with a correct checksum, and the
// image as a whole of the right shape and content. The build runs it on the images it embeds
// and stops on any finding; the tests run it on what the program carries.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "factory/DeviceImageRules.h"

namespace vxf {

// One property an image does not meet. Line is 1-based, or 0 when the finding concerns the image
// as a whole; Message names the property and what was found instead.
struct ImageFinding {
  std::size_t Line = 0;
  std::string Message;
};

// Every finding, in line order, the image-wide ones last. Empty when the image meets its rules.
std::vector<ImageFinding> CheckDeviceImage(std::span<const std::string_view> lines, const DeviceImageRules& rules);

// "file:line: message", or "file: message" for a finding about the whole image.
std::string DescribeFinding(std::string_view fileName, const ImageFinding& finding);

}  // namespace vxf
