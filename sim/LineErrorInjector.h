// The line errors the utility's receiver meets on the unit's bytes: the ones asked for by byte
// number, and random ones from a seeded generator.
#pragma once

#include <cstdint>
#include <optional>

#include "sim/UnitOptions.h"

namespace vxf::sim {

class LineErrorInjector {
 public:
  // faults is read on every byte, so later changes to it take effect.
  explicit LineErrorInjector(const LineErrorFaults& faults) : faults_(faults) {}

  // The error on the unit's byte `index`; asked once for every byte, in order.
  std::optional<LineErrorKind> On(std::uint64_t index);

 private:
  const LineErrorFaults& faults_;
  std::uint64_t random_ = 0;
  std::optional<std::uint64_t> seeded_;
};

}  // namespace vxf::sim
