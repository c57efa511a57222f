// The text of vxfflash-cli --help, with the exit codes scripts rely on.
#pragma once

#include <string>

namespace vxf::cli {

inline constexpr int kExitSucceeded = 0;
inline constexpr int kExitJobFailed = 1;
inline constexpr int kExitUsage = 2;

std::string UsageText();

}  // namespace vxf::cli
