/*
 * Creates a folder chain from the outermost missing folder inwards, giving each new folder
 * owner-only access.
 */
#include "forms/PrivateDirectories.h"

#include <filesystem>
#include <vector>

#include "forms/FilePath.h"

namespace vxf {

void CreatePrivateDirectories(const std::string& directory, std::error_code& error) {
  namespace fs = std::filesystem;
  error.clear();
  std::vector<fs::path> missing;
  // Walks upwards from the normalised path, collecting folders until one exists or the root is
  // reached; the root is its own parent, which ends the walk.
  for (fs::path path = PathFromUtf8(directory).lexically_normal(); !path.empty(); path = path.parent_path()) {
    if (path.filename().empty()) path = path.parent_path();  // a trailing separator
    if (path.empty() || fs::exists(path, error)) break;
    missing.push_back(path);
    if (path == path.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (!fs::create_directory(*it, error) && error) return;
    fs::permissions(*it, fs::perms::owner_all, fs::perm_options::replace, error);
    if (error) return;
  }
}

}  // namespace vxf
