// Follows a window's sequencer and keeps every move of UploadState that the state map does not
// declare: within a step (to the step's targets, 0, or staying), and between steps (a button's
// entry point, 0, or a target of the state left, which a received-data notification may take).
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "app/Uflash.h"

namespace vxf::testing {

class StateMoveAudit {
 public:
  void Attach(TForm1& form);
  // "55 -> 12 in a step" for each move the map does not hold.
  const std::vector<std::string>& Undeclared() const { return undeclared_; }
  // Every state a step ran in.
  const std::set<std::int16_t>& Visited() const { return visited_; }

 private:
  void OnStep(std::int16_t from, std::int16_t to);

  std::int16_t left_ = 0;
  std::vector<std::string> undeclared_;
  std::set<std::int16_t> visited_;
};

// Whether the map lets a step of `from` go to `to`.
bool StepMayMove(std::int16_t from, std::int16_t to);

}  // namespace vxf::testing
