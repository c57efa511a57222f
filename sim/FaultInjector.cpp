#include "sim/FaultInjector.h"

namespace vxf::sim {

Passage FaultInjector::Pass(std::uint8_t byte) {
  ++count_;
  Passage passage{false, byte, SimTime{0}};
  for (const ByteFault& fault : faults_.bytes) {
    if (fault.index != count_) continue;
    switch (fault.kind) {
      case ByteFaultKind::Corrupt: passage.value = static_cast<std::uint8_t>(passage.value ^ fault.flipMask); break;
      case ByteFaultKind::Drop: passage.dropped = true; break;
      case ByteFaultKind::Delay: passage.stall += fault.delay; break;
    }
  }
  if (NoiseHits()) passage.value = static_cast<std::uint8_t>(passage.value ^ (1u << (NextRandom() % 8)));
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
  double draw = static_cast<double>(NextRandom() >> 11) * 0x1.0p-53;
  if (draw >= noise.rate) return false;
  if (lastHit_ != 0 && count_ - lastHit_ < noise.minimumGap) return false;
  lastHit_ = count_;
  return true;
}

std::uint64_t FaultInjector::NextRandom() {
  // splitmix64: small, and the same sequence on every platform.
  std::uint64_t z = (random_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace vxf::sim
