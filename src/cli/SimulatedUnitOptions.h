// The --sim- options: faults and timings of the simulated units, spelt as vxfflash-unit spells
// them with "--sim-" in front, so that one parser (the unit program's) decides what they mean. A
// value ending in "@N" (a flag: "--sim-silent@N") is for the unit on COM N only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "sim/UnitOptions.h"

namespace vxf::cli {

struct SimArgument {
  std::string given;                 // the option as the user wrote it, for messages
  std::string unitOption;            // the unit program's spelling, "--fail-after"
  std::optional<std::string> value;  // none for a flag
  int port = 0;                      // 0: every unit
};

// When arguments[at] is a --sim- option, takes it (and its value, advancing `at`) into a
// SimArgument; returns none for any other argument. Throws UsageError for one that is not known
// or lacks its value.
std::optional<SimArgument> TakeSimArgument(const std::vector<std::string>& arguments, std::size_t& at);

// The unit on COM `port`: the unit program's defaults (it switches itself on a moment after the
// utility first sends, as an operator would), the arguments for every unit and for this one in
// the order given, and the bootstrap jumpers fitted for a factory job. Throws UsageError.
sim::UnitOptions UnitOptionsFor(const std::vector<SimArgument>& arguments, int port, bool factory);

// Where the unit on COM `port` writes its flash when its job ends (--sim-flash-out); empty: nowhere.
// Throws UsageError.
std::string FlashOutFor(const std::vector<SimArgument>& arguments, int port);

}  // namespace vxf::cli
