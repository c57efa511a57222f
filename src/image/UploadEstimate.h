// The upload time estimate shown on the ready panel, from the block count and the line rate.
#pragma once

#include <cstdint>
#include <string>

namespace vxf {

// The factor of a baud rate in the estimate (3 for rates without one of their own).
double BaudFactor(std::uint16_t baudRate);

// " less than 1 minute", " about 1 minute" or " about N minutes", with N in general notation of
// two significant digits ("2.3", "11", "1E2", "1.1E2").
std::string UploadTimeEstimateText(std::int32_t blockCount, std::uint16_t baudRate, char decimalSeparator);

// A count of quarter minutes in general notation with two significant digits, a 5 in the third
// digit rounding up.
std::string QuarterMinutesText(std::int64_t quarters, char decimalSeparator);

}  // namespace vxf
