// Runs a program as a script would: arguments, extra environment, standard input from /dev/null,
// and everything it writes collected; every wait is bounded.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace vxf::cli::testing {

struct ProgramRun {
  int exitCode = -1;  // -1: it did not end by itself in time, or was killed
  std::string out, err;
};

// interruptAfterMs: sends SIGINT that long after the start, as Ctrl-C would (negative: never).
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string>& environment, int timeoutMs = 60000,
                      int interruptAfterMs = -1);

// A program left running while the test works with it (the simulated unit on a terminal).
class BackgroundProgram {
 public:
  BackgroundProgram(const std::string& program, const std::vector<std::string>& arguments);
  ~BackgroundProgram();
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;
  // The first line it writes on standard output ("" when none came within the wait).
  std::string FirstLine(int timeoutMs = 5000);
  // Asks it to stop (SIGTERM) and waits for it; its exit status, -1 when it did not exit.
  int Stop();

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
};

}  // namespace vxf::cli::testing
