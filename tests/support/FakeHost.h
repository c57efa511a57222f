// A host for tests: a message queue pumped by ProcessMessages, recorded message boxes, questions
// (answered as the test says) and help requests, and a clock the test sets.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "forms/Host.h"

namespace vxf::testing {

class FakeHost : public Host {
 public:
  void ProcessMessages() override;
  void Post(std::function<void()> message) override { queue_.push_back(std::move(message)); }
  void ShowMessage(std::string_view text, MessageKind) override { messages.emplace_back(text); }
  bool AskYesNo(std::string_view question) override;
  void ShowHelp(int context) override { helpContexts.push_back(context); }
  int ShowModal(TForm& form) override;
  void CloseMainWindow() override { closed = true; }
  TimeOfDay Now() override { return now; }
  std::string LongTimeText(const TimeOfDay& time) override;

  std::vector<std::string> messages;
  std::vector<std::string> questions;
  // The operator's answer to a question; runs while the question is up, as the loop would.
  std::function<bool()> onAskYesNo;
  std::vector<int> helpContexts;
  bool closed = false;
  TimeOfDay now{9, 5, 33, 0};
  // Runs when a form is shown modally; returns the modal result.
  std::function<int(TForm&)> onShowModal;

 private:
  std::deque<std::function<void()>> queue_;
};

}  // namespace vxf::testing
