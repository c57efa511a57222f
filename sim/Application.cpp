#include "sim/Application.h"

#include <cstdio>

#include "sim/LineModel.h"

namespace vxf::sim {

namespace {
constexpr std::size_t kLongestLine = 80;

std::string ReplyPrefix(std::string_view address) { return ">" + std::string(address) + "/"; }
}  // namespace

std::string Application::ReleaseReply(std::string_view address, std::string_view release) {
  return ReplyPrefix(address) + "SWR=" + std::string(release) + "\r\n";
}

std::string Application::ChecksumReply(std::string_view address, std::uint16_t mainChecksum) {
  char sum[8];
  std::snprintf(sum, sizeof sum, "%04X", static_cast<unsigned>(mainChecksum));
  return ReplyPrefix(address) + "FCS=Main:" + sum + "\r\n";
}

void Application::Take(std::uint8_t byte, SimTime at) {
  if (byte == '\n') return;
  if (byte != '\r') {
    // An over-long line is noise; it is kept short and then finds no command.
    if (line_.size() < kLongestLine) line_ += static_cast<char>(byte);
    return;
  }
  std::string line;
  line.swap(line_);
  Answer(line, at);
}

void Application::Answer(std::string_view line, SimTime at) {
  // "<" address "/" command; a line for another address, or no command at all, is not ours.
  if (line.empty() || line.front() != '<') return;
  std::size_t slash = line.find('/');
  if (slash == std::string_view::npos) return;
  std::string_view address = line.substr(1, slash - 1);
  std::string_view command = line.substr(slash + 1);
  if (address != unit_.options.address) return;
  std::string reply;
  if (command == "SWR?")
    reply = ReleaseReply(address, unit_.options.softwareRelease);
  else if (command == "FCS?") {
    std::uint16_t sum = unit_.flash.MainChecksum();
    if (++unit_.counters.checksumAnswers <= unit_.options.faults.wrongChecksumAnswers) ++sum;
    reply = ChecksumReply(address, sum);
  } else
    reply = ReplyPrefix(address) + std::string(command) + " ERR\r\n";
  ++unit_.counters.queriesAnswered;
  unit_.Log(at, "answers " + std::string(command));
  unit_.out.Send(reply, kApplicationRate, at);
  // The utility may ask again, or go on to its next query.
  unit_.answers.Prompted(unit_.out.IdleAt(at));
}

}  // namespace vxf::sim
