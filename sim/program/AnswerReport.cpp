/*
 * Formats one job's answer timings as a line of key=value pairs, and appends lines to a report
 * file by opening it, writing once and closing it for every line.
 */
#include "sim/program/AnswerReport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace vxf::sim {

namespace {
// Converts virtual time to seconds as a double for the %.6f fields.
double Seconds(SimTime time) { return std::chrono::duration<double>(time).count(); }
}  // namespace

std::string AnswerReportLine(const JobAnswers& job) {
  char line[256];
  std::snprintf(line, sizeof line,
                "job=%u answered=%u waited_s=%.6f longest_s=%.6f job_s=%.6f restart_wait_s=%.6f waiting=%.3f%%",
                job.job, job.answered, Seconds(job.waited), Seconds(job.longest), Seconds(job.Duration()),
                Seconds(job.restartWait), 100 * job.WaitingShare());
  return line;
}

void AppendReportLine(const std::string& path, const std::string& line) {
  int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (file < 0) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
  std::string whole = line + "\n";
  ssize_t written = ::write(file, whole.data(), whole.size());
  // errno is saved before close, which may overwrite it. A short write with no error code is
  // reported as ENOSPC.
  int writeErrno = errno;
  ::close(file);
  if (written != static_cast<ssize_t>(whole.size()))
    throw std::runtime_error("cannot write " + path + ": " + std::strerror(written < 0 ? writeErrno : ENOSPC));
}

}  // namespace vxf::sim
