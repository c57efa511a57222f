/*
 * Creates a uniquely named directory under the system's temporary directory and removes it, with
 * its contents, on destruction; Write and Read join names below it through NativePath.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vxf::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vxftest-XXXXXX").string();
  // mkdtemp fills in the XXXXXX within the string's own buffer, so pattern then holds the real
  // name.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Owner rights are restored first so that remove_all can enter directories a test locked; errors
  // are ignored so the destructor never throws.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string& name, std::string_view content) const {
  std::string file = path_ + "/" + name;
  std::ofstream(NativePath(file), std::ios::binary) << content;
  return file;
}

std::string TempDir::Read(const std::string& name) const {
  std::ifstream in(NativePath(path_ + "/" + name), std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace vxf::testing
