#include "image/ImageToBlocks.h"

#include <algorithm>
#include <vector>

#include "image/HexText.h"

namespace vxf {
namespace {

// Blocks read from the image at a time: few reads, and a small buffer next to a 4 MiB image.
constexpr std::uint32_t kBlocksPerRead = 512;
// The sum of a block reaches this only when every byte is 0xFF.
constexpr std::uint32_t kErasedBlockSum = 0xFF * kImageBlockSize;

}  // namespace

std::string ImageChecksumText(std::uint32_t imageSum) { return UpperHex(imageSum % 65536, 6).substr(2); }

BlockFileSummary ConvertImageToBlockFile(ImageFile& image, BlockFile& blocks) {
  BlockFileSummary summary;
  std::uint32_t imageSum = 0;  // 4 MiB of 0xFF is about 2^30: no overflow before the reduction
  const std::uint32_t records = image.ImageRecords();
  std::vector<std::uint8_t> chunk(std::size_t{std::min(records, kBlocksPerRead)} * kImageBlockSize);
  BlockRecord& record = blocks.Buffer();

  for (std::uint32_t first = 0; first < records; first += kBlocksPerRead) {
    std::uint32_t count = std::min(kBlocksPerRead, records - first);
    std::span<std::uint8_t> piece(chunk.data(), std::size_t{count} * kImageBlockSize);
    std::size_t got = image.ReadAt(std::uint64_t{first} * kImageBlockSize, piece);
    std::fill(piece.begin() + static_cast<std::ptrdiff_t>(got), piece.end(), 0xFF);

    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint8_t* block = piece.data() + std::size_t{i} * kImageBlockSize;
      std::uint32_t blockSum = 0;
      for (std::uint32_t j = 0; j < kImageBlockSize; ++j) blockSum += block[j];
      imageSum += blockSum;
      if (blockSum == kErasedBlockSum) continue;
      std::copy(block, block + kImageBlockSize, record.Data().begin());
      SealBlockRecord(record, (first + i) * kImageBlockSize);
      blocks.WriteRecord();
      ++summary.BlockCount;
    }
  }

  summary.ImageChecksumText = ImageChecksumText(imageSum);
  blocks.WriteTrailer(summary.ImageChecksumText);
  image.Close();
  return summary;
}

}  // namespace vxf
