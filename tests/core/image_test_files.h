// Scratch files for the image tests: a private directory per test that is removed afterwards,
// and whole-file reads and writes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace vxf::testing {

// A fresh directory under the system temp directory, named by process id and a per-process
// counter, so scratch directories in the same run and in parallel runs get different names. It is
// removed with everything in it when the object is destroyed. Copying is deleted, so only one
// object removes it.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("vxf-image-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
  }
  ~ScratchDirectory() {
    // The error_code overload keeps a failed removal from throwing in the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  // Only joins the name to the directory path; the file itself is not created here.
  std::string File(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Truncates or creates the file and writes the bytes unchanged.
inline void WriteWholeFile(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Opening at the end makes tellg give the size. A file that cannot be opened reads as empty, the
// same as an empty file.
inline std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
  in.seekg(0).read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// Compares images of megabytes and names the first difference instead of printing them whole.
inline ::testing::AssertionResult SameBytes(const std::vector<std::uint8_t>& got,
                                            const std::vector<std::uint8_t>& expected) {
  // Searches only the common prefix, so mismatch never reads past the shorter vector.
  std::size_t common = std::min(got.size(), expected.size());
  std::size_t at = static_cast<std::size_t>(
      std::mismatch(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(common), expected.begin()).first -
      got.begin());
  // Equal only when nothing differs in the prefix and the sizes match.
  if (at == common && got.size() == expected.size()) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure() << "sizes " << got.size() << " and " << expected.size();
  // When one vector is a prefix of the other, only the sizes are reported.
  if (at < common) {
    failure << ", first difference at 0x" << std::hex << at << ": 0x" << int{got[at]} << " instead of 0x"
            << int{expected[at]};
  }
  return failure;
}

}  // namespace vxf::testing
