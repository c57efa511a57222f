// Any text as Intel HEX input. The first byte picks the size of the reader's buffer, so lines
// end at every place relative to its refills; the lines must not depend on it. The text is then
// converted into a factory-size image: a field that is not hexadecimal may stop it, but nothing
// may write outside a buffer or place data beyond the highest address a record can reach, and
// unless it stops it takes every line up to an end record. The image is held in memory.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "forms/Errors.h"
#include "image/HexLine.h"
#include "image/HexToImage.h"

namespace {

using namespace vxf;

// One past the highest byte a data record can write: segment F, linear 1 MiB, offset FFFF, and
// the most bytes a 255-character line carries.
constexpr std::uintmax_t kHighestReach = 0xF0000 + 0x100000 + 0xFFFF + 123;

HexStreamLines LinesOf(const std::uint8_t* data, std::size_t size, std::size_t bufferSize, std::size_t& offset) {
  offset = 0;
  return HexStreamLines(
      [data, size, &offset](std::span<std::uint8_t> room) {
        std::size_t n = std::min(room.size(), size - offset);
        std::copy(data + offset, data + offset + n, room.begin());
        offset += n;
        return n;
      },
      bufferSize);
}

std::vector<std::string> AllLines(HexStreamLines& lines) {
  std::vector<std::string> all;
  std::string_view line;
  while (lines.NextLine(line)) {
    VXF_FUZZ_CHECK(line.size() <= kHexLineCapacity);
    all.emplace_back(line);
  }
  return all;
}

// The record type character, or none on a line too short to have one.
char TypeOf(const std::string& line) {
  return line.size() < kHexRecordTypePosition ? '\0' : line[kHexRecordTypePosition - 1];
}

// A conversion that finishes has taken every line up to the first end record, or all of them,
// and placed one data record for every type 0 line among them.
void CheckSummary(const HexConversionSummary& summary, const std::vector<std::string>& all) {
  const auto firstEnd =
      std::find_if(all.begin(), all.end(), [](const std::string& line) { return TypeOf(line) == '1'; });
  VXF_FUZZ_CHECK(summary.EndRecordSeen == (firstEnd != all.end()));
  const auto taken = summary.EndRecordSeen ? firstEnd + 1 : all.end();
  VXF_FUZZ_CHECK(summary.Lines == static_cast<std::size_t>(taken - all.begin()));
  const auto data = std::count_if(all.begin(), taken, [](const std::string& line) { return TypeOf(line) == '0'; });
  VXF_FUZZ_CHECK(summary.DataRecords == static_cast<std::size_t>(data));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t bufferSize = 1 + data[0] % 300;
  ++data;
  --size;

  std::size_t smallOffset = 0, largeOffset = 0;
  HexStreamLines small = LinesOf(data, size, bufferSize, smallOffset);
  HexStreamLines large = LinesOf(data, size, 64 * 1024, largeOffset);
  const std::vector<std::string> all = AllLines(small);
  VXF_FUZZ_CHECK(all == AllLines(large));

  // Kept from run to run with room for the largest image, so that growing it costs no new memory.
  static std::vector<std::uint8_t> bytes = [] {
    std::vector<std::uint8_t> room;
    room.reserve(kHighestReach);
    return room;
  }();
  ImageFile image;
  image.CreateErased(bytes, ImageRecordsFor(false));
  std::size_t offset = 0;
  HexStreamLines lines = LinesOf(data, size, bufferSize, offset);
  try {
    const HexConversionSummary summary = ConvertHexToImage(lines, image);
    CheckSummary(summary, all);
  } catch (const ConvertError&) {
    // A refused field is an answer, not a fault.
  }
  image.Close();
  VXF_FUZZ_CHECK(bytes.size() >= 65536 && bytes.size() <= kHighestReach);
  return 0;
}
