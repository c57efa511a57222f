// One direction's byte faults as bytes pass the line: counts the bytes, and says for each whether
// it arrives, with which value, and after how long a stall of the line.
#pragma once

#include <cstdint>
#include <optional>

#include "sim/SimTime.h"
#include "sim/UnitOptions.h"

namespace vxf::sim {

// splitmix64: small, and the same sequence on every platform. Advances state and returns the next
// number.
std::uint64_t NextRandom(std::uint64_t& state);

// A random fraction in [0, 1) from the generator.
double RandomFraction(std::uint64_t& state);

struct Passage {
  bool dropped = false;
  std::uint8_t value = 0;
  SimTime stall{0};
};

class FaultInjector {
 public:
  // faults is read on every byte, so later changes to it take effect.
  explicit FaultInjector(const DirectionFaults& faults) : faults_(faults) {}

  Passage Pass(std::uint8_t byte);
  // Bytes passed so far.
  std::uint64_t Count() const { return count_; }

 private:
  bool NoiseHits();

  const DirectionFaults& faults_;
  std::uint64_t count_ = 0;
  std::uint64_t lastHit_ = 0;
  std::uint64_t random_ = 0;
  std::optional<std::uint64_t> seeded_;
};

}  // namespace vxf::sim
