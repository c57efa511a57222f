// The program's own folders (its settings, its state, a job's working folder) are made readable
// by their owner alone, whatever the umask would allow.
#pragma once

#include <string>
#include <system_error>

namespace vxf {

// Creates `directory` and whatever of its parents is missing; each folder made here gets the
// owner's access alone (0700). Folders that were there are left as they are.
void CreatePrivateDirectories(const std::string& directory, std::error_code& error);

}  // namespace vxf
