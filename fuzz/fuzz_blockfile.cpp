// Any bytes as a block file, and the same bytes as a binary image. Read as a block file, every
// whole record and the trailer must come back as they are in the file, and a trailer with fewer
// than 4 bytes must come back as none. Converted as an image, the block file written must read
// back as that image: ascending addresses, valid checksums, each non-erased block once, and the
// trailer the sum of every byte, and nothing after it. Both files are held in memory, so a run
// never waits for the disk.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "image/ImageToBlocks.h"

namespace {

using namespace vxf;

void ReadAsBlockFile(std::vector<std::uint8_t>& input, const std::uint8_t* data, std::size_t size) {
  BlockFile file;
  file.Open(input);
  const std::int32_t count = file.CountRecords();
  VXF_FUZZ_CHECK(static_cast<std::size_t>(count) == size / BlockRecord::kSize);
  file.Rewind();
  for (std::int32_t i = 0; i < count; ++i) {
    VXF_FUZZ_CHECK(file.ReadNextRecord() == BlockRecord::kSize);
    VXF_FUZZ_CHECK(std::equal(file.Buffer().Bytes.begin(), file.Buffer().Bytes.end(), data + i * BlockRecord::kSize));
  }
  const std::size_t tail = size - static_cast<std::size_t>(count) * BlockRecord::kSize;
  const std::optional<std::string> trailer = file.ReadTrailer();
  VXF_FUZZ_CHECK(trailer.has_value() == (tail >= kTrailerSize));
  if (trailer) {
    VXF_FUZZ_CHECK(std::equal(trailer->begin(), trailer->end(), data + size - tail,
                              [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
  }
}

// The image is as many blocks as the bytes need, a last partial one included, up to 64 KiB.
void ConvertAsImage(std::vector<std::uint8_t>& input, const std::uint8_t* data, std::size_t size) {
  const std::uint32_t records = static_cast<std::uint32_t>((size + kImageBlockSize - 1) / kImageBlockSize);
  if (records > kFactoryImageRecords) return;
  std::vector<std::uint8_t> image(records * kImageBlockSize, 0xFF);
  std::copy(data, data + size, image.begin());

  ImageFile imageFile;
  imageFile.OpenExisting(input, records);
  std::vector<std::uint8_t> output;
  BlockFile blocks;
  blocks.Create(output);
  const BlockFileSummary summary = ConvertImageToBlockFile(imageFile, blocks);
  VXF_FUZZ_CHECK(output.size() == static_cast<std::size_t>(summary.BlockCount) * BlockRecord::kSize + kTrailerSize);

  std::uint32_t sum = 0;
  for (std::uint8_t byte : image) sum += byte;
  VXF_FUZZ_CHECK(summary.ImageChecksumText == ImageChecksumText(sum));

  blocks.Rewind();
  std::size_t nextBlock = 0;
  for (std::int32_t r = 0; r < summary.BlockCount; ++r) {
    VXF_FUZZ_CHECK(blocks.ReadNextRecord() == BlockRecord::kSize);
    const BlockRecord& record = blocks.Buffer();
    VXF_FUZZ_CHECK(record.Checksum() == BlockChecksum(record));
    const std::size_t offset = std::stoul(std::string(record.AddressText()), nullptr, 16);
    VXF_FUZZ_CHECK(offset % kImageBlockSize == 0 && offset / kImageBlockSize >= nextBlock);
    for (; nextBlock < offset / kImageBlockSize; ++nextBlock) {  // blocks left out must be erased
      for (std::size_t j = 0; j < kImageBlockSize; ++j) VXF_FUZZ_CHECK(image[nextBlock * kImageBlockSize + j] == 0xFF);
    }
    VXF_FUZZ_CHECK(std::equal(record.Data().begin(), record.Data().end(), image.begin() + offset));
    ++nextBlock;
  }
  for (std::size_t i = nextBlock * kImageBlockSize; i < image.size(); ++i) VXF_FUZZ_CHECK(image[i] == 0xFF);
  VXF_FUZZ_CHECK(blocks.ReadTrailer() == summary.ImageChecksumText);
  blocks.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> input(data, data + size);
  ReadAsBlockFile(input, data, size);
  ConvertAsImage(input, data, size);
  VXF_FUZZ_CHECK(std::equal(input.begin(), input.end(), data, data + size));  // only ever read
  return 0;
}
