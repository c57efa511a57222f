// The unit's application, as far as the utility meets it after an upload: at 9600 baud it answers
// the addressed queries of the remote-control protocol, "<0000/SWR?" with its software release and
// "<0000/FCS?" with the checksum of its main memory, each reply a line ended by CR LF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sim/UnitParts.h"

namespace vxf::sim {

class Application {
 public:
  explicit Application(UnitParts parts) : unit_(parts) {}

  void Reset() { line_.clear(); }
  void Take(std::uint8_t byte, SimTime at);

  // The replies, as they go on the line.
  static std::string ReleaseReply(std::string_view address, std::string_view release);
  static std::string ChecksumReply(std::string_view address, std::uint16_t mainChecksum);

 private:
  void Answer(std::string_view line, SimTime at);

  UnitParts unit_;
  std::string line_;
};

}  // namespace vxf::sim
