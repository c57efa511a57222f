/*
 * Works out where the program keeps its files. PerUserDirectory joins either an absolute XDG value
 * or the home directory plus a fallback with the program folder, giving a path that ends with '/'.
 * AppDirectory reads the running program's path from /proc/self/exe and uses that program's
 * directory when it is writable and is not an installation's bin/. Otherwise it uses the state
 * directory, which it then creates as a private directory. HomeDirectory tries HOME, then the
 * password database, then /tmp.
 */
#include "platform/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "forms/PrivateDirectories.h"

namespace vxf {
namespace {

constexpr std::string_view kProgramFolder = "vxfflash/";

// Every trailing slash goes, so "/home/u//" becomes "/home/u" and the joins below put exactly one
// '/' between parts; a value of "/" becomes empty, which still yields "/vxfflash/".
std::string WithoutTrailingSlashes(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  return std::string(path);
}

std::string ProgramPath() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  // An empty result makes AppDirectory fall back to the state directory.
  return error ? std::string() : path.string();
}

}  // namespace

std::string PerUserDirectory(const char* xdgValue, std::string_view home, std::string_view fallbackUnderHome) {
  std::string base;
  // Only an absolute value counts: an empty or relative XDG_CONFIG_HOME such as "cfg" switches to
  // home plus the fallback.
  if (xdgValue != nullptr && xdgValue[0] == '/')
    base = WithoutTrailingSlashes(xdgValue);
  else
    base = WithoutTrailingSlashes(home) + "/" + WithoutTrailingSlashes(fallbackUnderHome);
  return base + "/" + std::string(kProgramFolder);
}

std::string ChooseAppDirectory(std::string_view programPath, bool programDirectoryWritable,
                               std::string_view stateDirectory) {
  std::size_t slash = programPath.rfind('/');
  // The directory keeps its slash: "/opt/x/bin/vxfflash" gives "/opt/x/bin/"; a path without any
  // '/' uses the state directory.
  if (programDirectoryWritable && slash != std::string_view::npos) return std::string(programPath.substr(0, slash + 1));
  std::string directory(stateDirectory);
  // An empty stateDirectory comes back as "/".
  if (directory.empty() || directory.back() != '/') directory += '/';
  return directory;
}

std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return home;
  // Services and sudo can run without HOME; the password database still knows.
  if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) return entry->pw_dir;
  return "/tmp";
}

std::string ConfigDirectory() { return PerUserDirectory(std::getenv("XDG_CONFIG_HOME"), HomeDirectory(), ".config"); }

std::string StateDirectory() {
  return PerUserDirectory(std::getenv("XDG_STATE_HOME"), HomeDirectory(), ".local/state");
}

bool IsInstalledProgramDirectory(const std::string& programDirectory) {
  std::error_code ignored;
  // With "/usr/bin/" this tests "/usr/bin/../share/doc/vxfflash/"; any filesystem error counts as
  // not installed.
  return std::filesystem::is_directory(programDirectory + "../share/doc/" + std::string(kProgramFolder), ignored);
}

std::vector<std::string> DriveRoots() { return {"/"}; }

std::string AppDirectory() {
  std::string program = ProgramPath();
  // With writable forced to true, this call only cuts the program's directory out of its path.
  std::string programDirectory = ChooseAppDirectory(program, true, "");
  // An empty program path makes programDirectory "/", so it must rule out writability first.
  bool writable = !program.empty() && !IsInstalledProgramDirectory(programDirectory) &&
                  ::access(programDirectory.c_str(), W_OK) == 0;
  std::string directory = ChooseAppDirectory(program, writable, StateDirectory());
  if (!writable) {
    // A failure shows later, as the file error of the first file written there.
    std::error_code ignored;
    CreatePrivateDirectories(directory, ignored);
  }
  return directory;
}

}  // namespace vxf
