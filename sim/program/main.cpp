// vxfflash-unit: the simulated unit on a pseudo-terminal, for demos, manual runs and end-to-end
// tests through the real serial driver.
#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "generated/Version.h"
#include "sim/Unit.h"
#include "sim/program/AnswerReport.h"
#include "sim/program/FlashFile.h"
#include "sim/program/ProgramOptions.h"
#include "sim/program/PtyPort.h"
#include "sim/program/RealTimeServer.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

// SIGINT and SIGTERM stay blocked except while the server waits, so a stop is never missed
// between looking at the flag and going to sleep.
void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigset_t blocked;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGINT);
  sigaddset(&blocked, SIGTERM);
  sigprocmask(SIG_BLOCK, &blocked, nullptr);
}

int Serve(const vxf::sim::ProgramOptions& options) {
  using namespace vxf::sim;
  Unit unit(options.unit);
  if (!options.flashIn.empty()) LoadFlashImage(unit.Memory(), options.flashIn);
  if (!options.quiet) {
    unit.SetTrace([](SimTime at, std::string_view what) {
      std::fprintf(stderr, "vxfflash-unit [%9.3f s] %.*s\n", std::chrono::duration<double>(at).count(),
                   static_cast<int>(what.size()), what.data());
    });
  }
  if (!options.report.empty()) {
    unit.Answers().OnJobEnded = [&](const JobAnswers& job) { AppendReportLine(options.report, AnswerReportLine(job)); };
  }
  CatchStopSignals();
  PtyPort port;
  if (!options.linkPath.empty()) port.LinkAs(options.linkPath);
  std::cout << port.SlavePath() << std::endl;

  RealTimeServer server(unit, port);
  auto saveFlash = [&] {
    if (!options.flashOut.empty()) SaveFlashImage(unit.Memory(), options.flashOut);
  };
  server.OnUploadCompleted = saveFlash;
  // Whoever started the program finds the new terminal where it found the first: on its own line.
  server.OnPluggedBack = [&](const std::string& path) {
    std::cout << path << std::endl;
    if (!options.quiet) std::fprintf(stderr, "vxfflash-unit the serial adapter is back as %s\n", path.c_str());
  };
  // Nobody can have the terminal open yet: the glitch of the power coming on is lost.
  if (options.poweredAtStart) unit.PowerOn(SimTime{0}, false);
  server.Run(stopRequested);
  saveFlash();
  unit.Answers().EndJob();  // the job the unit was in when stopped
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  vxf::sim::ProgramOptions options;
  try {
    options = vxf::sim::ParseProgramOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& error) {
    std::cerr << "vxfflash-unit: " << error.what() << "\n";
    return 2;
  }
  if (options.help) {
    std::cout << vxf::sim::ProgramUsage();
    return 0;
  }
  if (options.version) {
    std::cout << "vxfflash-unit " VXF_VERSION "\n";
    return 0;
  }
  try {
    return Serve(options);
  } catch (const std::exception& error) {
    std::cerr << "vxfflash-unit: " << error.what() << "\n";
    return 1;
  }
}
