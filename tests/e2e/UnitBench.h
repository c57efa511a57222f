// The utility's main window wired to the simulated unit on COM 1: the test clicks the buttons,
// and every tick advances virtual time by the timer's 50 ms, with the host's clock following it.
#pragma once

#include "support/StateMoveAudit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Uflash.h"
#include "sim/Unit.h"
#include "sim/VirtualLink.h"
#include "support/FakeHost.h"
#include "support/HexBuilder.h"
#include "support/TempDir.h"

namespace vxf::testing {

class UnitBench : public ::testing::Test {
 protected:
  explicit UnitBench(sim::UnitOptions options = {}) : unit(std::move(options)) {}
  void SetUp() override;
  // Every job of these tests also checks the state map: no move of UploadState it does not declare.
  void TearDown() override;

  // One tick of the window's timer, 50 ms later than the last.
  void Tick();
  // Ticks until `done` holds; false when `limit` ticks were not enough.
  bool TickUntil(const std::function<bool()>& done, int limit);
  // Software Upload on COM 1 to the ready panel for `file` (a name in the test's directory).
  void PrepareSoftwareUpload(const std::string& file);
  // Start Upload with the unit switched on a moment later, then ticks until the job is idle.
  void RunUpload(int tickLimit);
  // The 4 MiB the unit's flash should hold after uploading `data` placed at `address`.
  static std::vector<std::uint8_t> FlashWith(std::uint32_t address, const std::vector<std::uint8_t>& data);
  bool FlashEquals(const std::vector<std::uint8_t>& expected) const;

  FakeHost host;
  TempDir dir;
  sim::Unit unit;
  std::unique_ptr<sim::VirtualLink> link;
  std::unique_ptr<TForm2> chooser;
  std::unique_ptr<TForm1> form;
  int ticks = 0;
  StateMoveAudit audit;
  // Set: each tick's 50 ms pass in steps of 1 ms with the messages handled after each, as a real
  // loop handles a notification when it comes; clear: all at once, handled at the tick.
  bool fineSteps = false;
};

}  // namespace vxf::testing
