// A temporary directory removed with its contents at the end of a test.
#pragma once

#include <filesystem>
#include <string>

namespace vxf::testing {

// The file system's path for a UTF-8 name, made by the standard library alone, so that a test
// sees files under the names the system gives them (on Windows a path made from a plain string
// would read it in the ANSI code page).
inline std::filesystem::path NativePath(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // Writes a file below the directory and returns its path (UTF-8, as the program holds it).
  std::string Write(const std::string& name, std::string_view content) const;
  // The whole content of a file below the directory ("" when it is missing).
  std::string Read(const std::string& name) const;

 private:
  std::string path_;
};

}  // namespace vxf::testing
