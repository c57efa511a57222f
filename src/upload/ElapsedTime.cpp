/*
 * Turns two times of day into the time an upload took. ElapsedMilliseconds gives the difference,
 * and ElapsedMinutesText formats it as minutes and seconds, or a fixed word when there is no later
 * time.
 */
#include "upload/ElapsedTime.h"

#include <cstdio>

namespace vxf {

std::optional<std::int32_t> ElapsedMilliseconds(const TimeOfDay& start, const TimeOfDay& now) {
  std::int32_t elapsed = now.MillisecondsSinceMidnight() - start.MillisecondsSinceMidnight();
  // Equal times count as no elapsed time as well.
  if (elapsed <= 0) return std::nullopt;
  return elapsed;
}

std::string ElapsedMinutesText(const TimeOfDay& start, const TimeOfDay& now) {
  std::optional<std::int32_t> elapsed = ElapsedMilliseconds(start, now);
  if (!elapsed) return "unavailable";
  // Milliseconds are truncated to whole seconds. Example: 125400 ms gives 125 s and "02:05"; 6000
  // s gives "100:00".
  int seconds = static_cast<int>(*elapsed / 1000);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
  return text;
}

}  // namespace vxf
