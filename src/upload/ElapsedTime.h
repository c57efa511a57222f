// How long an upload took, from two times of day.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "forms/Host.h"

namespace vxf {

// Milliseconds from `start` to `now`; none when `now` is not later (the job ran past midnight:
// only the time of day is kept).
std::optional<std::int32_t> ElapsedMilliseconds(const TimeOfDay& start, const TimeOfDay& now);

// "mm:ss" with the minutes running past 59 for a long upload; "unavailable" when `now` is not
// later than `start` (the upload ran past midnight: only the time of day is kept).
std::string ElapsedMinutesText(const TimeOfDay& start, const TimeOfDay& now);

}  // namespace vxf
