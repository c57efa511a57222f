// The host the benchmark programs run the window on: a message queue worked through on demand,
// a fixed clock, message boxes kept (or printed), and a chooser that takes the file name given.
#pragma once

#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/chooser/Chfile1.h"
#include "forms/Host.h"

namespace vxf::bench {

class BenchHost : public Host {
 public:
  void ProcessMessages() override {
    while (!queue_.empty()) {
      auto message = std::move(queue_.front());
      queue_.pop_front();
      message();
    }
  }
  void Post(std::function<void()> message) override { queue_.push_back(std::move(message)); }
  void ShowMessage(std::string_view text, MessageKind) override {
    if (printMessages) std::fprintf(stderr, "message: %.*s\n", static_cast<int>(text.size()), text.data());
    messages.emplace_back(text);
  }
  void ShowHelp(int) override {}
  int ShowModal(TForm& form) override {
    auto& chooser = static_cast<TForm2&>(form);
    chooser.FileNameBox.SetText(file);
    chooser.BtnOK.Click();
    return chooser.ModalResult;
  }
  void CloseMainWindow() override {}
  TimeOfDay Now() override { return {10, 0, 0, 0}; }
  std::string LongTimeText(const TimeOfDay&) override { return "10:00:00"; }

  std::string file;  // what the chooser is answered with
  bool printMessages = false;
  std::vector<std::string> messages;

 private:
  std::deque<std::function<void()>> queue_;
};

}  // namespace vxf::bench
