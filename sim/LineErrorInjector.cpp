#include "sim/LineErrorInjector.h"

#include "sim/FaultInjector.h"

namespace vxf::sim {

std::optional<LineErrorKind> LineErrorInjector::On(std::uint64_t index) {
  std::optional<LineErrorKind> error;
  for (const LineErrorFault& fault : faults_.bytes)
    if (fault.index == index) error = fault.kind;
  const LineErrorNoise& noise = faults_.noise;
  if (noise.rate <= 0.0) return error;
  if (seeded_ != noise.seed) {
    seeded_ = noise.seed;
    random_ = noise.seed;
  }
  // A draw for every byte, hit or not, so that where the hits fall depends only on the seed.
  if (RandomFraction(random_) >= noise.rate) return error;
  static constexpr LineErrorKind kNoise[] = {LineErrorKind::Framing, LineErrorKind::Parity, LineErrorKind::Overrun};
  LineErrorKind drawn = kNoise[NextRandom(random_) % 3];
  return error ? error : drawn;  // one asked for by number wins
}

}  // namespace vxf::sim
