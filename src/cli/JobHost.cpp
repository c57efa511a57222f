/*
 * Supplies the clocks and the host that a job's forms run against. SystemJobClock reads the wall
 * clock and the steady clock; SimulatedJobClock adds the time it has been advanced to the time of
 * day it started at. JobHost passes message boxes to OnMessage and modal forms to OnShowModal, and
 * takes its time from the clock it was given.
 */
#include "cli/JobHost.h"

#ifndef _WIN32
#include <langinfo.h>
#include <locale.h>
#endif

#include "forms/Form.h"
#include "platform/SystemClock.h"

namespace vxf::cli {

TimeOfDay SystemJobClock::Now() { return SystemClock::Now(); }

std::chrono::milliseconds SystemJobClock::Monotonic() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

SimulatedJobClock::SimulatedJobClock() : start_(SystemClock::Now()) {}

TimeOfDay SimulatedJobClock::Now() {
  constexpr std::int64_t kDay = 24LL * 3600 * 1000;
  // Wraps at midnight: a start of 23:59:59.500 plus 1000 ms gives 86,400,500 % 86,400,000 = 500,
  // read as 00:00:00.500.
  std::int64_t ms = (start_.MillisecondsSinceMidnight() + elapsed_.count()) % kDay;
  return TimeOfDay{static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60),
                   static_cast<int>(ms % 1000)};
}

JobHost::JobHost(MessageLoop& loop, JobClock& clock, char decimalSeparator)
    : loop_(loop), clock_(clock), decimalSeparator_(decimalSeparator) {}

void JobHost::ShowMessage(std::string_view text, MessageKind kind) {
  if (OnMessage) OnMessage(text, kind);
}

int JobHost::ShowModal(TForm& form) {
  // With no OnShowModal handler set, the form's modal result is 2.
  form.ModalResult = OnShowModal ? OnShowModal(form) : 2;
  return form.ModalResult;
}

std::string JobHost::LongTimeText(const TimeOfDay& time) { return SystemClock::LongTimeText(time); }

#ifndef _WIN32  // Windows: cli/win32/UserLocale.cpp
char UserDecimalSeparator() {
  // Read from the environment's locale without making it the program's, so that nothing else
  // this program formats changes with it.
  locale_t numeric = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  // When the locale cannot be made there is nothing to free, so '.' is returned at once.
  if (numeric == static_cast<locale_t>(nullptr)) return '.';
  const char* point = ::nl_langinfo_l(RADIXCHAR, numeric);
  char separator = '.';
  // Only a single printable ASCII character is taken; an empty or multi-byte radix keeps '.'.
  if (point != nullptr && point[0] > 0x20 && point[0] < 0x7F && point[1] == '\0') separator = point[0];
  ::freelocale(numeric);
  return separator;
}
#endif

}  // namespace vxf::cli
