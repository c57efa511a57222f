// The time of day and its text in the user's long time format, from Windows.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/SystemClock.h"

namespace vxf {
namespace {

SYSTEMTIME AsSystemTime(const TimeOfDay& time) {
  SYSTEMTIME fields{};
  fields.wYear = 2000;
  fields.wMonth = 1;
  fields.wDay = 1;
  fields.wHour = static_cast<WORD>(time.Hour);
  fields.wMinute = static_cast<WORD>(time.Minute);
  fields.wSecond = static_cast<WORD>(time.Second);
  return fields;
}

// Hour 7, Minute 5, Second 9 gives "07:05:09".
std::string CText(const TimeOfDay& time) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.Hour, time.Minute, time.Second);
  return text;
}

std::string InLocale(const TimeOfDay& time, const wchar_t* locale) {
  SYSTEMTIME fields = AsSystemTime(time);
  wchar_t wide[64];
  int length = ::GetTimeFormatEx(locale, 0, &fields, nullptr, wide, 64);
  // length counts the closing null, so 0 (failure) or 1 (empty text) falls back to the fixed form.
  if (length <= 1) return CText(time);
  char text[256];
  // length - 1 leaves out the null; a failed conversion gives 0 and the fixed form.
  int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, length - 1, text, sizeof text, nullptr, nullptr);
  return size > 0 ? std::string(text, static_cast<std::size_t>(size)) : CText(time);
}

}  // namespace

TimeOfDay SystemClock::Now() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  return TimeOfDay{now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
}

std::string SystemClock::LongTimeText(const TimeOfDay& time) { return InLocale(time, LOCALE_NAME_USER_DEFAULT); }

std::string SystemClock::LongTimeText(const TimeOfDay& time, const char* localeName) {
  // A null locale name counts as "C".
  std::string name = localeName != nullptr ? localeName : "C";
  if (name == "C" || name == "POSIX") return CText(time);
  // Locale names as Windows writes them: en-US, de-DE.
  for (char& c : name)
    if (c == '_') c = '-';
  // "de_DE.UTF-8" becomes "de-DE.UTF-8" in the loop above, then "de-DE" here.
  if (std::size_t dot = name.find('.'); dot != std::string::npos) name.resize(dot);
  // Each char becomes one wchar_t, which keeps ASCII names unchanged.
  std::wstring wide(name.begin(), name.end());
  return InLocale(time, wide.c_str());
}

}  // namespace vxf
