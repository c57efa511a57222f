#include "factory/StandInImages.h"

#include <optional>
#include <string>

namespace vxf {
namespace {

constexpr std::size_t kDataStart = 9;  // ":LLAAAATT", then the data

std::optional<unsigned> DigitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  return std::nullopt;
}

std::optional<unsigned> ByteAt(std::string_view line, std::size_t index) {
  if (index + 1 >= line.size()) return std::nullopt;
  std::optional<unsigned> high = DigitValue(line[index]), low = DigitValue(line[index + 1]);
  if (!high || !low) return std::nullopt;
  return *high * 16 + *low;
}

// The data bytes of a data record; none for any other line.
std::string DataOf(std::string_view line) {
  if (line.size() < kDataStart || line[0] != ':' || line.substr(7, 2) != "00") return {};
  std::optional<unsigned> count = ByteAt(line, 1);
  if (!count || line.size() < kDataStart + 2 * *count) return {};
  std::string data;
  for (std::size_t i = 0; i < *count; ++i) {
    std::optional<unsigned> byte = ByteAt(line, kDataStart + 2 * i);
    if (!byte) return {};
    data.push_back(static_cast<char>(*byte));
  }
  return data;
}

}  // namespace

bool HoldsStandInMarker(std::span<const std::string_view> lines) {
  // The marker runs on across records, so the data is searched as one stream.
  std::string data;
  for (std::string_view line : lines) data += DataOf(line);
  return data.find(kStandInMarker) != std::string::npos;
}

}  // namespace vxf
