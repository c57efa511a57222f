// A temporary directory removed with its contents at the end of a test.
#pragma once

#include <filesystem>
#include <string>

namespace vxf::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // Writes a file below the directory and returns its path.
  std::string Write(const std::string& name, std::string_view content) const;
  // The whole content of a file below the directory ("" when it is missing).
  std::string Read(const std::string& name) const;

 private:
  std::string path_;
};

}  // namespace vxf::testing
