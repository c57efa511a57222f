// vxfflash-cli: the upload utility's jobs from the command line, for scripts and production
// lines. Gathers what the program needs from its surroundings and runs the command line.
#include <dirent.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "platform/Paths.h"

namespace {

volatile std::sig_atomic_t interrupted = 0;

void Interrupt(int) { interrupted = 1; }

// Ctrl-C or a stop from a supervisor ends the jobs through their windows, so that the ports are
// released as they should be and the capture logs are complete.
void CatchInterrupts() {
  struct sigaction action {};
  action.sa_handler = Interrupt;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

// Where the chooser opens while it remembers no directory, found as the window finds it.
std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) return entry->pw_dir;
  return "/";
}

int TerminalWidth() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

// The descriptors open and the memory held, read from /proc: "descriptors=N rss_kb=K
// peak_rss_kb=P", added to `path`. For the station bench, which names the file in
// VXF_RESOURCE_REPORT to see what one run holds once its jobs have ended.
void ReportResources(const std::string& path) {
  int descriptors = 0;
  if (DIR* fds = ::opendir("/proc/self/fd"); fds != nullptr) {
    while (const dirent* entry = ::readdir(fds))
      if (entry->d_name[0] != '.') ++descriptors;
    ::closedir(fds);
    --descriptors;  // the listing's own
  }
  long rss = -1, peak = -1;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) rss = std::atol(line.c_str() + 6);
    if (line.rfind("VmHWM:", 0) == 0) peak = std::atol(line.c_str() + 6);
  }
  std::ofstream(path, std::ios::app) << "descriptors=" << descriptors << " rss_kb=" << rss << " peak_rss_kb=" << peak
                                     << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  vxf::cli::Environment environment{std::cout, std::cerr};
  environment.outputIsTerminal = ::isatty(STDOUT_FILENO) == 1;
  environment.inputIsTerminal = ::isatty(STDIN_FILENO) == 1;
  environment.terminalWidth = environment.outputIsTerminal ? TerminalWidth() : 80;
  environment.configDirectory = vxf::ConfigDirectory();
  environment.appDirectory = [] { return vxf::AppDirectory(); };
  environment.homeDirectory = HomeDirectory();
  environment.decimalSeparator = vxf::cli::UserDecimalSeparator();
  environment.interrupted = &interrupted;
  if (const char* report = std::getenv("VXF_RESOURCE_REPORT"); report != nullptr && *report != '\0')
    environment.afterJobs = [path = std::string(report)] { ReportResources(path); };
  CatchInterrupts();
  return vxf::cli::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc), environment);
}
