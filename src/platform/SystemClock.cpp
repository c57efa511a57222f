#include "platform/SystemClock.h"

#include <locale.h>
#include <sys/time.h>

#include <ctime>

namespace vxf {
namespace {

// A locale object rather than setlocale: the program's global locale stays "C", so number
// formatting elsewhere is not changed behind its back, and no other thread sees a switch.
std::string FormatIn(const TimeOfDay& time, locale_t locale) {
  std::tm fields{};
  fields.tm_hour = time.Hour;
  fields.tm_min = time.Minute;
  fields.tm_sec = time.Second;
  fields.tm_mday = 1;
  fields.tm_year = 100;
  char text[64];
  std::size_t length = ::strftime_l(text, sizeof text, "%X", &fields, locale);
  return std::string(text, length);
}

locale_t OpenTimeLocale(const char* name) {
  if (locale_t locale = ::newlocale(LC_TIME_MASK, name, static_cast<locale_t>(0))) return locale;
  return ::newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
}

}  // namespace

TimeOfDay SystemClock::Now() {
  timeval now{};
  ::gettimeofday(&now, nullptr);
  std::tm local{};
  ::localtime_r(&now.tv_sec, &local);
  return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_usec / 1000)};
}

std::string SystemClock::LongTimeText(const TimeOfDay& time) {
  // Opened once: the user's locale does not change while the program runs.
  static const locale_t userLocale = OpenTimeLocale("");
  return FormatIn(time, userLocale);
}

std::string SystemClock::LongTimeText(const TimeOfDay& time, const char* localeName) {
  locale_t locale = OpenTimeLocale(localeName);
  std::string text = FormatIn(time, locale);
  ::freelocale(locale);
  return text;
}

}  // namespace vxf
