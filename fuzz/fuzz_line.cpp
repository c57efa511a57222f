// Fuzzes the cutting of reply lines out of received text: whatever arrives, a line found holds
// its key, ends in the line end within the window, and line plus kept rest is a prefix of what
// was received.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "serial/Exchange.h"

namespace {
constexpr std::string_view kKeys[] = {"READY", "ERASING", "ERASE", "BLOCK", "LO", "THANK YOU", "SWR=", "FCS", "", "\r"};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::string_view key = kKeys[data[0] % std::size(kKeys)];
  char lineEnd = (data[0] & 0x80) ? '\n' : '\r';
  std::string_view received(reinterpret_cast<const char*>(data + 1), std::min<std::size_t>(size - 1, 255));
  auto cut = vxf::ExtractLine(received, key, lineEnd);
  if (!cut) return 0;
  VXF_FUZZ_CHECK(!key.empty());
  VXF_FUZZ_CHECK(!cut->line.empty() && cut->line.back() == lineEnd);
  VXF_FUZZ_CHECK(received.substr(0, cut->line.size()) == cut->line);
  std::size_t keyAt = received.find(key);
  VXF_FUZZ_CHECK(keyAt != std::string_view::npos && keyAt + key.size() <= cut->line.size());
  VXF_FUZZ_CHECK(cut->line.size() - keyAt <= vxf::kLineWindow);
  VXF_FUZZ_CHECK(cut->rest.size() <= vxf::kLineWindow);
  VXF_FUZZ_CHECK(received.substr(cut->line.size(), cut->rest.size()) == cut->rest);
  return 0;
}
