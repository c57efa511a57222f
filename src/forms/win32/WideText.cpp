/*
 * Converts between UTF-8 and UTF-16 with the system's two-pass calls, first asking the size and
 * then filling a buffer of it, and reads the wide command line. consoleCodePage is shared by
 * UseUtf8Console and the exit handler it registers.
 */
#include "forms/win32/WideText.h"

#include <windows.h>
// After <windows.h>, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

namespace vxf::win32 {
namespace {

// Zero until UseUtf8Console has read the console's code page; once nonzero it stops a second call.
UINT consoleCodePage = 0;

void RestoreConsoleCodePage() {
  // Flushed first so output still buffered is written while the console reads UTF-8.
  std::fflush(stdout);
  std::fflush(stderr);
  ::SetConsoleOutputCP(consoleCodePage);
}

}  // namespace

std::wstring ToWide(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string ToUtf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

std::vector<std::string> Utf8Arguments() {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  // Starting at 1 skips the program's name; a failed split gives no arguments.
  for (int i = 1; wide != nullptr && i < count; ++i) arguments.push_back(ToUtf8(wide[i]));
  if (wide != nullptr) ::LocalFree(wide);
  return arguments;
}

void UseUtf8Console() {
  if (consoleCodePage != 0) return;
  consoleCodePage = ::GetConsoleOutputCP();
  if (consoleCodePage == 0 || consoleCodePage == CP_UTF8 || !::SetConsoleOutputCP(CP_UTF8)) return;
  std::atexit(RestoreConsoleCodePage);
}

}  // namespace vxf::win32
