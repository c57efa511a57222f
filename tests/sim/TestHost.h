// A host for the unit's tests: a message queue that only ProcessMessages empties, which is all the
// virtual link needs; the rest of the host is never asked for here.
#pragma once

#include <deque>
#include <functional>

#include "forms/Host.h"

namespace vxf::sim::testing {

class TestHost : public Host {
 public:
  void ProcessMessages() override;
  void Post(std::function<void()> message) override { queue_.push_back(std::move(message)); }
  void ShowMessage(std::string_view, MessageKind) override {}
  bool AskYesNo(std::string_view) override { return false; }
  void ShowHelp(int) override {}
  int ShowModal(TForm&) override { return 2; }
  void CloseMainWindow() override {}
  TimeOfDay Now() override { return {}; }
  std::string LongTimeText(const TimeOfDay&) override { return {}; }

  std::size_t Pending() const { return queue_.size(); }

 private:
  std::deque<std::function<void()>> queue_;
};

}  // namespace vxf::sim::testing
