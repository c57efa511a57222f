// The table that ends the text output of a run with several units: each port, its result, how
// long its job took and why it ended as it did, so that an operator sees at a glance which unit
// to look at.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/Job.h"

namespace vxf::cli {

// The table's lines, a heading first.
std::vector<std::string> SummaryTable(const std::vector<std::unique_ptr<Job>>& jobs);

}  // namespace vxf::cli
