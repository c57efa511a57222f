/*
 * Builds the closing table from the jobs as they stand at the call. It writes a count line and a
 * heading row, then one row per job in the given order, with the port and result columns padded so
 * the rows line up.
 */
#include "cli/Summary.h"

#include <algorithm>
#include <cstdio>

namespace vxf::cli {

namespace {

std::string Padded(std::string text, std::size_t width) {
  // Padding only lengthens, so a wider text stays whole and pushes the later columns right.
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string Row(const std::string& port, const std::string& result, const std::string& seconds,
                const std::string& reason, std::size_t portWidth) {
  char right[16];
  // Seconds are right-aligned in seven characters: "12.3" becomes "   12.3".
  std::snprintf(right, sizeof right, "%7s", seconds.c_str());
  return Padded(port, portWidth) + "  " + Padded(result, 9) + "  " + right + "  " + reason;
}

}  // namespace

std::vector<std::string> SummaryTable(const std::vector<std::unique_ptr<Job>>& jobs) {
  std::size_t succeeded = static_cast<std::size_t>(
      std::count_if(jobs.begin(), jobs.end(), [](const auto& job) { return job->State() == Job::Outcome::Succeeded; }));
  // The port column is never narrower than the heading "Port".
  std::size_t portWidth = 4;
  for (const auto& job : jobs) portWidth = std::max(portWidth, job->Label().size());
  std::vector<std::string> lines;
  lines.push_back("Summary of " + std::to_string(jobs.size()) + " units: " + std::to_string(succeeded) +
                  " succeeded, " + std::to_string(jobs.size() - succeeded) + " failed");
  lines.push_back(Row("Port", "Result", "Seconds", "Reason", portWidth));
  for (const auto& job : jobs) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", job->Seconds());
    // Any state other than Succeeded or Failed shows as "running".
    std::string result = job->State() == Job::Outcome::Succeeded ? "succeeded"
                         : job->State() == Job::Outcome::Failed  ? "failed"
                                                                 : "running";
    lines.push_back(Row(job->Label(), result, seconds, job->Verdict(), portWidth));
  }
  return lines;
}

}  // namespace vxf::cli
