/*
 * Decides each byte's fate on one direction of the line. Pass numbers bytes from 1, applies every
 * listed fault whose index matches that number, then lets seeded line noise flip one random bit of
 * the value.
 */
#include "sim/FaultInjector.h"

namespace vxf::sim {

std::uint64_t NextRandom(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The top 53 bits scaled by 2^-53 give a double below 1 that represents each drawn value exactly.
double RandomFraction(std::uint64_t& state) { return static_cast<double>(NextRandom(state) >> 11) * 0x1.0p-53; }

Passage FaultInjector::Pass(std::uint8_t byte) {
  ++count_;
  Passage passage{false, byte, SimTime{0}};
  // Faults may share an index: corruption masks XOR together and delays add, so one byte can be
  // both corrupted and stalled.
  for (const ByteFault& fault : faults_.bytes) {
    if (fault.index != count_) continue;
    switch (fault.kind) {
      case ByteFaultKind::Corrupt: passage.value = static_cast<std::uint8_t>(passage.value ^ fault.flipMask); break;
      case ByteFaultKind::Drop: passage.dropped = true; break;
      case ByteFaultKind::Delay: passage.stall += fault.delay; break;
    }
  }
  if (NoiseHits()) passage.value = static_cast<std::uint8_t>(passage.value ^ (1u << (NextRandom(random_) % 8)));
  return passage;
}

bool FaultInjector::NoiseHits() {
  const LineNoise& noise = faults_.noise;
  if (noise.rate <= 0.0) return false;
  if (seeded_ != noise.seed) {
    seeded_ = noise.seed;
    random_ = noise.seed;
  }
  // A draw for every byte, hit or not, so that where the hits fall depends only on the seed.
  if (RandomFraction(random_) >= noise.rate) return false;
  // lastHit_ 0 means no hit yet, since counts start at 1. With minimumGap 5 and a hit on byte 10,
  // byte 14 is spared (4 < 5) but byte 15 may be hit.
  if (lastHit_ != 0 && count_ - lastHit_ < noise.minimumGap) return false;
  lastHit_ = count_;
  return true;
}

}  // namespace vxf::sim
