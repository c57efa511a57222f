// A private scratch directory for one fuzzing process, removed when the process ends, and the
// check that turns a broken invariant into a crash the fuzzer reports with its input.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace vxf::fuzz {

inline std::filesystem::path& ScratchPath() {
  static std::filesystem::path path;
  return path;
}

inline void MakeScratch() {
  ScratchPath() = std::filesystem::temp_directory_path() / ("vxf-fuzz-" + std::to_string(::getpid()));
  std::filesystem::create_directories(ScratchPath());
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(ScratchPath(), ignored);
  });
}

inline std::string ScratchFile(const char* name) { return (ScratchPath() / name).string(); }

#define VXF_FUZZ_CHECK(condition)                                          \
  do {                                                                     \
    if (!(condition)) {                                                    \
      std::fprintf(stderr, "invariant broken: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
      std::abort();                                                        \
    }                                                                      \
  } while (false)

}  // namespace vxf::fuzz
