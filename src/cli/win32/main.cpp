// vxfflash-cli on Windows: the upload utility's jobs from the command line, for scripts and
// production lines. Gathers what the program needs from its surroundings and runs the command line.
#include <csignal>
#include <iostream>

#include "cli/Cli.h"
#include "cli/win32/ConsoleSetUp.h"
#include "forms/win32/WideText.h"
#include "platform/Paths.h"

namespace {
volatile std::sig_atomic_t interrupted = 0;
}  // namespace

int main() {
  vxf::cli::ConsoleFacts console = vxf::cli::SetUpConsole();
  vxf::cli::Environment environment{std::cout, std::cerr};
  environment.outputIsTerminal = console.outputIsTerminal;
  environment.inputIsTerminal = console.inputIsTerminal;
  environment.terminalWidth = console.width;
  environment.configDirectory = vxf::ConfigDirectory();
  environment.appDirectory = [] { return vxf::AppDirectory(); };
  environment.homeDirectory = vxf::HomeDirectory();
  environment.decimalSeparator = vxf::cli::UserDecimalSeparator();
  environment.interrupted = &interrupted;
  // Ctrl-C or the console closing ends the jobs through their windows, so that the ports are
  // released as they should be and the capture logs are complete.
  vxf::cli::CatchInterrupts(interrupted);
  return vxf::cli::RunCommandLine(vxf::win32::Utf8Arguments(), environment);
}
