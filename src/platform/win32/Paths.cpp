// Where the program keeps its files on Windows: settings in %APPDATA%\vxfflash\, AppDir in the
// program's folder when it is writable, else in %LOCALAPPDATA%\vxfflash\. Paths are in UTF-8, as
// every name in the program is; the file calls take them to the system's wide calls.
#include <windows.h>

#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "forms/FilePath.h"
#include "forms/win32/WideText.h"
#include "platform/Paths.h"

namespace vxf {
namespace {

constexpr std::string_view kProgramFolder = "vxfflash\\";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string WithoutTrailingSeparators(std::string_view path) {
  while (path.size() > 1 && IsSeparator(path.back())) path.remove_suffix(1);
  return std::string(path);
}

std::string Environment(const wchar_t* name) {
  const wchar_t* value = ::_wgetenv(name);
  return value != nullptr ? win32::ToUtf8(value) : std::string();
}

std::string ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return win32::ToUtf8(path);
    }
    path.resize(path.size() * 2);
  }
}

// Whether a file can be made in the directory: the folder's rights say less than trying does
// (Program Files lets administrators in only after elevation).
bool Writable(const std::string& directory) {
  wchar_t name[MAX_PATH];
  if (::GetTempFileNameW(win32::ToWide(directory).c_str(), L"vxf", 0, name) == 0) return false;
  ::DeleteFileW(name);
  return true;
}

}  // namespace

std::string PerUserDirectory(const char* base, std::string_view home, std::string_view fallbackUnderHome) {
  std::string directory;
  if (base != nullptr && base[0] != '\0' && (IsSeparator(base[0]) || (base[1] == ':' && IsSeparator(base[2]))))
    directory = WithoutTrailingSeparators(base);
  else
    directory = WithoutTrailingSeparators(home) + "\\" + WithoutTrailingSeparators(fallbackUnderHome);
  return directory + "\\" + std::string(kProgramFolder);
}

std::string ChooseAppDirectory(std::string_view programPath, bool programDirectoryWritable,
                               std::string_view stateDirectory) {
  std::size_t separator = programPath.find_last_of("\\/");
  if (programDirectoryWritable && separator != std::string_view::npos)
    return std::string(programPath.substr(0, separator + 1));
  std::string directory(stateDirectory);
  if (directory.empty() || !IsSeparator(directory.back())) directory += '\\';
  return directory;
}

std::string HomeDirectory() {
  std::string home = Environment(L"USERPROFILE");
  if (!home.empty()) return home;
  std::string drive = Environment(L"HOMEDRIVE"), path = Environment(L"HOMEPATH");
  return drive.empty() ? std::string("C:\\") : drive + path;
}

std::string ConfigDirectory() {
  std::string appData = Environment(L"APPDATA");
  return PerUserDirectory(appData.empty() ? nullptr : appData.c_str(), HomeDirectory(), "AppData\\Roaming");
}

std::string StateDirectory() {
  std::string localAppData = Environment(L"LOCALAPPDATA");
  return PerUserDirectory(localAppData.empty() ? nullptr : localAppData.c_str(), HomeDirectory(), "AppData\\Local");
}

std::vector<std::string> DriveRoots() {
  // C:\ D:\ ... each ended by a NUL, the list by another.
  wchar_t list[512] = {};
  const DWORD length = GetLogicalDriveStringsW(static_cast<DWORD>(std::size(list) - 1), list);
  std::vector<std::string> roots;
  if (length == 0 || length >= std::size(list)) return {"C:\\"};
  for (const wchar_t* drive = list; *drive != L'\0'; drive += std::wcslen(drive) + 1)
    roots.push_back(win32::ToUtf8(drive));
  return roots.empty() ? std::vector<std::string>{"C:\\"} : roots;
}

std::string AppDirectory() {
  std::string program = ProgramPath();
  std::string programDirectory = ChooseAppDirectory(program, true, "");
  bool writable = !program.empty() && Writable(programDirectory);
  std::string directory = ChooseAppDirectory(program, writable, StateDirectory());
  if (!writable) {
    // A failure shows later, as the file error of the first file written there.
    std::error_code ignored;
    std::filesystem::create_directories(PathFromUtf8(directory), ignored);
  }
  return directory;
}

}  // namespace vxf
