// The time of day from the system clock and its text in the user's long time format, for the
// hosts (window and command line) to hand to the forms.
#pragma once

#include <string>

#include "forms/Host.h"

namespace vxf {

class SystemClock {
 public:
  // Local time, to the millisecond.
  static TimeOfDay Now();
  // In the time format of the user's locale (LC_TIME and its fallbacks), as strftime's %X gives it.
  static std::string LongTimeText(const TimeOfDay& time);
  // The same in a named locale ("C" gives 13:05:09); the C locale when that one is not installed.
  static std::string LongTimeText(const TimeOfDay& time, const char* localeName);
};

}  // namespace vxf
