/*
 * Checks each step of the window's sequencer against the state map. Attach records the state the
 * window starts in and hooks OnStep. OnStep compares a step's starting state with the state the
 * previous step left, then compares the step's move with the map.
 */
#include "support/StateMoveAudit.h"

#include <algorithm>

namespace vxf::testing {

bool StepMayMove(std::int16_t from, std::int16_t to) {
  // Staying put or going to 0 is always allowed; a state missing from the map allows nothing else.
  if (to == from || to == 0) return true;
  const StateEntry* entry = FindState(from);
  return entry && std::find(entry->targets.begin(), entry->targets.end(), to) != entry->targets.end();
}

void StateMoveAudit::Attach(TForm1& form) {
  left_ = form.UploadState;
  form.OnStep = [this](std::int16_t from, std::int16_t to) { OnStep(from, to); };
}

void StateMoveAudit::OnStep(std::int16_t from, std::int16_t to) {
  visited_.insert(from);
  // A change between steps passes if the state left may move there, or if it is a button's entry
  // point.
  if (from != left_ && !StepMayMove(left_, from)) {
    auto entries = StateEntryPoints();
    bool entry =
        std::any_of(entries.begin(), entries.end(), [&](const StateEntryPoint& e) { return e.number == from; });
    if (!entry) undeclared_.push_back(std::to_string(left_) + " -> " + std::to_string(from) + " between steps");
  }
  if (!StepMayMove(from, to)) undeclared_.push_back(std::to_string(from) + " -> " + std::to_string(to) + " in a step");
  // The next step's starting state is checked against this.
  left_ = to;
}

}  // namespace vxf::testing
