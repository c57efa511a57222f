// The jobs' events for a controller that follows them (--json): one JSON object a line on
// standard output, each naming its job's port, in the order they happen. The keys and values are
// told in the README; a controller may rely on them.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "app/JobOutcome.h"
#include "app/StateMap.h"
#include "cli/JobRecord.h"

namespace vxf::cli {

struct JobVerdict {
  bool succeeded = false;
  std::string reason;
  std::optional<std::string> unitChecksum;
  std::optional<std::string> fileChecksum;
  double seconds = 0;
};

class JsonEvents {
 public:
  explicit JsonEvents(std::ostream& out) : out_(out) {}

  void Started(const JobFacts& facts);
  void Phase(std::string_view port, JobPhase phase);
  void Progress(std::string_view port, const JobProgress& progress);
  // A warning, or something sent again, as the warning's kind says.
  void Warning(std::string_view port, const JobWarning& warning);
  void Verdict(std::string_view port, const JobVerdict& verdict);

 private:
  void Write(const nlohmann::ordered_json& event);

  std::ostream& out_;
};

}  // namespace vxf::cli
