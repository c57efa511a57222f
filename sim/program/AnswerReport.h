// vxfflash-unit's report of how long it waited for the utility's answers: one line a job, added
// to a file as each job ends, for a bench to read.
#pragma once

#include <string>

#include "sim/AnswerClock.h"

namespace vxf::sim {

// job=1 answered=402 waited_s=0.061234 longest_s=0.050112 job_s=14.931840 restart_wait_s=0.000000
// waiting=0.410%
std::string AnswerReportLine(const JobAnswers& job);

// Adds line (and a line end) to the file at path in one write, making the file when it is not
// there. Throws std::runtime_error when it cannot.
void AppendReportLine(const std::string& path, const std::string& line);

}  // namespace vxf::sim
