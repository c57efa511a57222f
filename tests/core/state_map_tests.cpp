// The sequencer's state map walked as a graph, and each state's step found where the map says.
// (Every whole job of the end-to-end tests also checks that it moves only as the map declares.)
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

#include "app/StateMap.h"
#include "support/FormFixture.h"
#include "support/StateMoveAudit.h"

namespace vxf::testing {
namespace {

TEST(StateMapTest, EveryStateIsDeclaredOnceAndEveryTargetIsAState) {
  std::set<std::int16_t> numbers;
  for (const StateEntry& entry : StateMap()) {
    EXPECT_TRUE(numbers.insert(entry.number).second) << entry.number << " is declared twice";
    EXPECT_FALSE(entry.meaning.empty()) << entry.number;
  }
  for (const StateEntry& entry : StateMap())
    for (std::int16_t target : entry.targets)
      EXPECT_TRUE(FindState(target)) << entry.number << " moves to " << target << ", which the map does not hold";
  for (const StateEntryPoint& entry : StateEntryPoints())
    EXPECT_TRUE(FindState(entry.number)) << entry.writtenBy << " writes " << entry.number;
  EXPECT_EQ(FindState(12), nullptr);
  EXPECT_EQ(PhaseOfState(12), JobPhase::Idle);
}

TEST(StateMapTest, EveryStateIsReachedFromTheButtons) {
  std::set<std::int16_t> reached;
  std::vector<std::int16_t> pending;
  for (const StateEntryPoint& entry : StateEntryPoints()) pending.push_back(entry.number);
  while (!pending.empty()) {
    std::int16_t number = pending.back();
    pending.pop_back();
    if (!reached.insert(number).second) continue;
    if (const StateEntry* entry = FindState(number))
      for (std::int16_t target : entry->targets)
        if (target != 0) pending.push_back(target);
  }
  for (const StateEntry& entry : StateMap())
    EXPECT_TRUE(reached.count(entry.number)) << entry.number << " is never reached";
}

TEST(StateMapTest, StepMovesAreCheckedAgainstTheMap) {
  struct Case {
    std::int16_t from, to;
    bool declared;
  };
  for (Case c : {Case{67, 67, true}, Case{67, 0, true}, Case{67, 73, true}, Case{67, 75, false}, Case{45, 54, true},
                 Case{45, 55, false}, Case{12, 13, false}}) {
    EXPECT_EQ(StepMayMove(c.from, c.to), c.declared) << c.from << " -> " << c.to;
  }
}

using StateStepTest = FormFixture;

// The dispatch finds each state's step through the map; a state whose owner has no step for it
// would be a fault of the program, which the dispatch refuses with std::logic_error.
TEST_F(StateStepTest, EveryStateTheMapGivesAnOwnerHasAStepThere) {
  for (const StateEntry& entry : StateMap()) {
    if (entry.owner == StepOwner::None) continue;
    SCOPED_TRACE(entry.number);
    CreateForm();
    std::vector<std::pair<std::int16_t, std::int16_t>> steps;
    form->OnStep = [&](std::int16_t from, std::int16_t to) { steps.emplace_back(from, to); };
    form->UploadState = entry.number;
    EXPECT_NO_THROW(Tick());
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].first, entry.number);
    EXPECT_TRUE(StepMayMove(entry.number, steps[0].second)) << "went to " << steps[0].second;
  }
}

}  // namespace
}  // namespace vxf::testing
