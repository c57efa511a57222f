// The station's own settings for vxfflash-cli, set once in the config directory instead of on
// every command line: `vxfflash-cli.conf`, one `key=value` a line, '#' starting a comment. Its
// only key so far is `record`, the job record every upload and factory job appends to.
#pragma once

#include <string>
#include <string_view>

namespace vxf::cli {

inline constexpr std::string_view kStationConfigName = "vxfflash-cli.conf";

struct StationConfig {
  // The job record; empty when none is set. A relative name is taken in the config directory.
  std::string record;
};

// Reads the text of the file at `path` (for the messages) whose directory is `directory`
// (ending with '/'). A later line for the same key wins. Throws UsageError naming the file and
// line of one it does not understand: a station whose record is misspelt must not go on without
// it.
StationConfig ParseStationConfig(std::string_view text, const std::string& path, const std::string& directory);

// The file in the config directory; all empty when there is none.
StationConfig ReadStationConfig(const std::string& configDirectory);

}  // namespace vxf::cli
