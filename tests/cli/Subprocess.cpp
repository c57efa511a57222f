/*
 * Runs programs as child processes for POSIX tests, with every wait bounded. RunProgram forks,
 * points the child's stdout and stderr at two pipes and its stdin at /dev/null, then polls both
 * pipes until each reaches end of file or the deadline passes, sending SIGINT once at a chosen
 * time. BackgroundProgram keeps a child running with only stdout piped, reads up to its first line
 * on demand, and ends it with SIGTERM on Stop or destruction. Both use Exec to start the program,
 * with its path as argv[0], and MillisecondsLeft to turn deadlines into poll timeouts.
 */
#include "Subprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace vxf::cli::testing {

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Exec(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  // execv needs the list ended by a null pointer; the const_casts only fit its signature, as it
  // does not write the strings.
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  ::_exit(127);
}

// A deadline already passed gives 0, never a negative count, since poll would wait forever on a
// negative timeout.
int MillisecondsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string>& environment, int timeoutMs, int interruptAfterMs) {
  int out[2], err[2];
  ProgramRun run;
  // When a pipe cannot be made no child is started and the result keeps exitCode -1 with empty
  // texts.
  if (::pipe(out) != 0) return run;
  if (::pipe(err) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return run;
  }
  pid_t pid = ::fork();
  if (pid == 0) {
    int input = ::open("/dev/null", O_RDONLY);
    ::dup2(input, STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    // The child keeps only its standard descriptors; the parent closes its own write ends as well,
    // since a pipe reaches end of file only once every write end is closed.
    for (int fd : {out[0], out[1], err[0], err[1], input}) ::close(fd);
    // setenv runs in the child after fork, so the extra variables reach only the program,
    // overriding any of the same name.
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    Exec(program, arguments);
  }
  ::close(out[1]);
  ::close(err[1]);
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  auto interruptAt = Clock::now() + std::chrono::milliseconds(interruptAfterMs);
  // A negative interruptAfterMs counts as already interrupted, so no SIGINT is ever sent.
  bool interrupted = interruptAfterMs < 0;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* texts[2] = {&run.out, &run.err};
  // The number of pipes not yet at end of file; the run has finished reading when it is 0.
  int open = 2;
  while (open > 0 && MillisecondsLeft(deadline) > 0) {
    // E.g. interruptAfterMs 200 with timeoutMs 60000: the first pass after 200 ms sends SIGINT
    // once, and reading goes on until the deadline.
    if (!interrupted && MillisecondsLeft(interruptAt) == 0) {
      ::kill(pid, SIGINT);
      interrupted = true;
    }
    // Before the interrupt, poll wakes at whichever comes first, so SIGINT goes out on time even
    // while the child writes nothing.
    int wait =
        interrupted ? MillisecondsLeft(deadline) : std::min(MillisecondsLeft(deadline), MillisecondsLeft(interruptAt));
    // A timeout or a failed poll just goes round again; the loop condition rechecks the deadline.
    if (::poll(fds, 2, wait) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // A closed pipe's descriptor is set to -1, which poll ignores and this loop skips.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      // A hang-up also shows in revents, and read then returns 0, which closes that pipe as end of
      // file.
      ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        texts[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (pollfd& p : fds)
    if (p.fd >= 0) ::close(p.fd);
  // Time ran out with output still open: SIGKILL, so that waitpid below does not wait on a child
  // that is still running.
  if (open > 0) ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Only a child that closed both outputs and exited normally gives its status; one ended by a
  // signal, SIGINT included, or killed here gives -1.
  run.exitCode = open == 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

BackgroundProgram::BackgroundProgram(const std::string& program, const std::vector<std::string>& arguments) {
  int out[2];
  // When the pipe cannot be made, pid_ and out_ stay -1: Stop returns -1 and nothing is closed.
  if (::pipe(out) != 0) return;
  pid_ = ::fork();
  // Only stdout is redirected; the child shares the test's stdin and stderr.
  if (pid_ == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    Exec(program, arguments);
  }
  ::close(out[1]);
  out_ = out[0];
}

BackgroundProgram::~BackgroundProgram() {
  // Stop comes before closing the pipe, so the child is reaped while the read end is still open.
  Stop();
  if (out_ >= 0) ::close(out_);
}

int BackgroundProgram::Stop() {
  // pid_ is -1 once stopped or never started, so a second Stop sends nothing and returns -1.
  if (pid_ <= 0) return -1;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  // A child that dies of the SIGTERM without handling it has no exit status here and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string BackgroundProgram::FirstLine(int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // buffer_ keeps what earlier calls read and is never trimmed, so every call returns the same
  // first line.
  while (buffer_.find('\n') == std::string::npos && MillisecondsLeft(deadline) > 0) {
    pollfd p{out_, POLLIN, 0};
    if (::poll(&p, 1, MillisecondsLeft(deadline)) <= 0) continue;
    char buffer[512];
    ssize_t n = ::read(out_, buffer, sizeof buffer);
    // End of file or a read error stops the wait: a child that ended without a newline yields "".
    if (n <= 0) break;
    buffer_.append(buffer, static_cast<std::size_t>(n));
  }
  std::size_t end = buffer_.find('\n');
  // The line is returned without its newline; text without one counts as no line yet.
  return end == std::string::npos ? std::string() : buffer_.substr(0, end);
}

}  // namespace vxf::cli::testing
