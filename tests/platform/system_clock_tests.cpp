/*
 * Checks SystemClock against the C library. Now must fall within the local time of day read just
 * before and just after it, and LongTimeText must render 24-hour HH:MM:SS in the C locale and in a
 * locale that is missing.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "platform/SystemClock.h"

namespace vxf {
namespace {

// Converts to local seconds since midnight. For example, 13:05:09 gives (13*60+5)*60+9 = 47109.
int SecondsSinceMidnight(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  return (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec;
}

TEST(SystemClock, NowIsTheLocalTimeOfDay) {
  std::time_t before = std::time(nullptr);
  TimeOfDay now = SystemClock::Now();
  std::time_t after = std::time(nullptr);
  int first = SecondsSinceMidnight(before), last = SecondsSinceMidnight(after);
  // Crossing midnight makes the window wrap, so the range checks would be meaningless.
  if (last < first) GTEST_SKIP() << "midnight passed during the test";
  int seconds = (now.Hour * 60 + now.Minute) * 60 + now.Second;
  EXPECT_GE(seconds, first);
  EXPECT_LE(seconds, last);
  EXPECT_GE(now.Millisecond, 0);
  EXPECT_LE(now.Millisecond, 999);
}

TEST(SystemClock, LongTimeTextUsesTheLocalesTimeFormat) {
  const std::pair<TimeOfDay, const char*> cases[] = {
      {{13, 5, 9, 500}, "13:05:09"},
      {{0, 0, 0, 0}, "00:00:00"},
      {{23, 59, 59, 999}, "23:59:59"},
  };
  for (const auto& [time, text] : cases) {
    EXPECT_EQ(SystemClock::LongTimeText(time, "C"), text);
    // A locale that is not installed falls back to the C format rather than to nothing.
    EXPECT_EQ(SystemClock::LongTimeText(time, "xx_NOT.installed"), text);
  }
  // The default locale's format is not fixed, so only the zero-padded minutes are looked for.
  EXPECT_NE(SystemClock::LongTimeText({13, 5, 9, 0}).find("05"), std::string::npos);
}

}  // namespace
}  // namespace vxf
