// Any text as Intel HEX input. The first byte picks the size of the reader's buffer, so lines
// end at every place relative to its refills; the lines must not depend on it. The text is then
// converted into a factory-size image: a field that is not hexadecimal may stop it, but nothing
// may write outside a buffer or place data beyond the highest address a record can reach.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "forms/Errors.h"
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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::MakeScratch();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t bufferSize = 1 + data[0] % 300;
  ++data;
  --size;

  std::size_t smallOffset = 0, largeOffset = 0;
  HexStreamLines small = LinesOf(data, size, bufferSize, smallOffset);
  HexStreamLines large = LinesOf(data, size, 64 * 1024, largeOffset);
  VXF_FUZZ_CHECK(AllLines(small) == AllLines(large));

  const std::string path = fuzz::ScratchFile("image.bin");
  ImageFile image;
  CreateEmptyImage(image, path, false);
  std::size_t offset = 0;
  HexStreamLines lines = LinesOf(data, size, bufferSize, offset);
  try {
    ConvertHexToImage(lines, image);
  } catch (const ConvertError&) {
    // A refused field is an answer, not a fault.
  }
  image.Close();
  const std::uintmax_t imageSize = std::filesystem::file_size(path);
  VXF_FUZZ_CHECK(imageSize >= 65536 && imageSize <= kHighestReach);
  return 0;
}
