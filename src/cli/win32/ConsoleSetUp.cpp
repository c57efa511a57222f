/*
 * Prepares the Windows console for the command line and routes console interrupts into the flag
 * the jobs poll. SetUpConsole switches to UTF-8 and tells whether standard output and input are
 * consoles; for a console output it also enables terminal sequences and reads the visible width.
 * CatchInterrupts stores the flag's address before installing the handler.
 */
#include "cli/win32/ConsoleSetUp.h"

#include <windows.h>

#include "forms/win32/WideText.h"

namespace vxf::cli {
namespace {

volatile std::sig_atomic_t* interruptFlag = nullptr;

BOOL WINAPI Interrupt(DWORD event) {
  // Any other event returns FALSE, which leaves it to the next handler.
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  if (interruptFlag != nullptr) *interruptFlag = 1;
  return TRUE;
}

bool IsConsole(DWORD which) {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(which), &mode) != 0;
}

}  // namespace

ConsoleFacts SetUpConsole() {
  win32::UseUtf8Console();
  ConsoleFacts facts;
  facts.outputIsTerminal = IsConsole(STD_OUTPUT_HANDLE);
  facts.inputIsTerminal = IsConsole(STD_INPUT_HANDLE);
  if (!facts.outputIsTerminal) return facts;
  HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (::GetConsoleMode(output, &mode)) ::SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (::GetConsoleScreenBufferInfo(output, &info) && info.srWindow.Right > info.srWindow.Left)
    facts.width = info.srWindow.Right - info.srWindow.Left + 1;
  return facts;
}

void CatchInterrupts(volatile std::sig_atomic_t& interrupted) {
  interruptFlag = &interrupted;
  ::SetConsoleCtrlHandler(Interrupt, TRUE);
}

}  // namespace vxf::cli
