// File names are UTF-8 strings throughout the program. A std::filesystem::path made from a plain
// std::string takes it in the system's narrow encoding, which on Windows is the ANSI code page
// and cannot hold every name; these two cross between the strings and the paths instead.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#ifdef _WIN32
#include "forms/win32/WideText.h"
#endif

namespace vxf {

inline std::filesystem::path PathFromUtf8(std::string_view name) {
#ifdef _WIN32
  return std::filesystem::path(win32::ToWide(name));
#else
  return std::filesystem::path(name);
#endif
}

inline std::string Utf8Of(const std::filesystem::path& path) {
#ifdef _WIN32
  return win32::ToUtf8(path.native());
#else
  return path.string();
#endif
}

}  // namespace vxf
