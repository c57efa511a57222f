/*
 * Pumps posted messages in order and answers dialogs through the test's hooks, with fixed answers
 * when no hook is set.
 */
#include "support/FakeHost.h"

#include <cstdio>

namespace vxf::testing {

void FakeHost::ProcessMessages() {
  // The queue is checked again after each message, so messages posted while pumping also run in
  // this call.
  while (!queue_.empty()) {
    auto message = std::move(queue_.front());
    queue_.pop_front();
    message();
  }
}

bool FakeHost::AskYesNo(std::string_view question) {
  questions.emplace_back(question);
  // With no hook set every question is answered no.
  return onAskYesNo ? onAskYesNo() : false;
}

// With no hook set a modal form returns 2.
int FakeHost::ShowModal(TForm& form) { return onShowModal ? onShowModal(form) : 2; }

std::string FakeHost::LongTimeText(const TimeOfDay& time) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.Hour % 100, time.Minute % 100, time.Second % 100);
  return text;
}

}  // namespace vxf::testing
