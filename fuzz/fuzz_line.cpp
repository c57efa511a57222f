// Fuzzes the cutting of reply lines out of received text: whatever arrives, a line found holds
// its key, ends in the line end within the window, and line plus kept rest is a prefix of what
// was received.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "serial/Exchange.h"

namespace {
constexpr std::string_view kKeys[] = {"READY", "ERASING", "ERASE", "BLOCK", "LO", "THANK YOU", "SWR=", "FCS", "", "\r"};

void Check(bool condition) {
  if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::string_view key = kKeys[data[0] % std::size(kKeys)];
  char lineEnd = (data[0] & 0x80) ? '\n' : '\r';
  std::string_view received(reinterpret_cast<const char*>(data + 1), std::min<std::size_t>(size - 1, 255));
  auto cut = vxf::ExtractLine(received, key, lineEnd);
  if (!cut) return 0;
  Check(!key.empty());
  Check(!cut->line.empty() && cut->line.back() == lineEnd);
  Check(received.substr(0, cut->line.size()) == cut->line);
  std::size_t keyAt = received.find(key);
  Check(keyAt != std::string_view::npos && keyAt + key.size() <= cut->line.size());
  Check(cut->line.size() - keyAt <= vxf::kLineWindow);
  Check(cut->rest.size() <= vxf::kLineWindow);
  Check(received.substr(cut->line.size(), cut->rest.size()) == cut->rest);
  return 0;
}
