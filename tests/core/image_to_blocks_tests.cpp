// Binary images into block files: which blocks become records, their addresses, the trailer,
// images chosen as .bin files, and failures while writing.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "forms/Errors.h"
#include "image/HexToImage.h"
#include "image/ImageToBlocks.h"
#include "image_test_files.h"

namespace vxf {
namespace {

using testing::ReadWholeFile;
using testing::SameBytes;
using testing::ScratchDirectory;
using testing::WriteWholeFile;

// A conversion's summary together with the block file bytes it produced.
struct Converted {
  BlockFileSummary summary;
  std::vector<std::uint8_t> blockFile;
};

// Converts `imageBytes`, given as a .bin file, into a block file of an image of `records` blocks
// (by default exactly as large as the bytes).
Converted ConvertBin(const ScratchDirectory& dir, const std::vector<std::uint8_t>& imageBytes,
                     std::uint32_t records = 0) {
  WriteWholeFile(dir.File("in.bin"), imageBytes);
  ImageFile image;
  // Zero records means size / 128, rounded down: a 256-byte file gives 2 records, and 4736 bytes
  // gives 37.
  image.OpenExisting(dir.File("in.bin"), records ? records : static_cast<std::uint32_t>(imageBytes.size() / 128));
  BlockFile blocks;
  blocks.Create(dir.File("out.vxf"));
  Converted result{ConvertImageToBlockFile(image, blocks), {}};
  // The conversion closes the image but leaves the block file open for the caller to close.
  EXPECT_FALSE(image.IsOpen());
  EXPECT_TRUE(blocks.IsOpen());
  blocks.Close();
  result.blockFile = ReadWholeFile(dir.File("out.vxf"));
  return result;
}

// What a block file must hold for an image, built from the layout rules alone; an image shorter
// than `records` blocks is erased flash beyond its end.
std::vector<std::uint8_t> ExpectedBlockFile(std::vector<std::uint8_t> image, std::uint32_t records = 0) {
  // Pads to `records` blocks with 0xFF. Each 128-byte block becomes 135 bytes: six upper-case hex
  // address characters, the data, and one checksum byte. The checksum is the low byte of the
  // address characters' ASCII codes plus the data. All-0xFF blocks are left out but still count in
  // the four-digit trailer, which is the sum of all image bytes mod 65536.
  image.resize(records ? records * 128u : image.size(), 0xFF);
  std::vector<std::uint8_t> file;
  std::uint32_t sum = 0;
  for (std::size_t offset = 0; offset < image.size(); offset += 128) {
    bool erased = true;
    std::uint8_t checksum = 0;
    char address[16];
    // The offset, masked to 24 bits, as six upper-case hex digits.
    std::snprintf(address, sizeof address, "%06X", static_cast<unsigned>(offset & 0xFFFFFF));
    // The checksum starts from the ASCII codes of the address text, not from the offset value.
    for (int i = 0; i < 6; ++i) checksum = static_cast<std::uint8_t>(checksum + address[i]);
    for (std::size_t j = 0; j < 128; ++j) {
      sum += image[offset + j];
      checksum = static_cast<std::uint8_t>(checksum + image[offset + j]);
      erased = erased && image[offset + j] == 0xFF;
    }
    if (erased) continue;
    file.insert(file.end(), address, address + 6);
    file.insert(file.end(), image.begin() + static_cast<std::ptrdiff_t>(offset),
                image.begin() + static_cast<std::ptrdiff_t>(offset + 128));
    file.push_back(checksum);
  }
  // Four hex digits plus the terminator that snprintf writes.
  char trailer[5];
  std::snprintf(trailer, sizeof trailer, "%04X", sum % 65536);
  file.insert(file.end(), trailer, trailer + 4);
  return file;
}

std::string Text(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t size) {
  return {bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(from + size)};
}

// 0x3FFFC00 mod 65536 is 0xFC00, and 0xFFFFFFFF keeps 0xFFFF.
TEST(ImageChecksumText, FourUpperCaseDigitsOfTheSumModulo65536) {
  struct Case {
    std::uint32_t sum;
    std::string text;
  } cases[] = {{0, "0000"},       {0x3A7F, "3A7F"},    {0xFF01, "FF01"},
               {0x10000, "0000"}, {0x3FFFC00, "FC00"}, {0xFFFFFFFF, "FFFF"}};
  for (const Case& c : cases) EXPECT_EQ(ImageChecksumText(c.sum), c.text) << c.sum;
}

// Small images and their block files, worked out by hand from the record layout.
TEST(ImageToBlocks, GoldenBlockFiles) {
  std::string ascending(128, '\0');
  for (int i = 0; i < 128; ++i) ascending[i] = static_cast<char>(i);
  struct Case {
    std::size_t imageSize;
    std::size_t dataAt;
    std::string data;
    std::string blockFile;
  } cases[] = {
      {256, 0x0000, std::string(128, '\x00'), "000000" + std::string(128, '\x00') + "\x20" + "7F80"},
      {256, 0x0080, std::string(128, '\x01'), "000080" + std::string(128, '\x01') + "\xA8" + "8000"},
      {0x1280, 0x1200, ascending, "001200" + ascending + "\xE3" + "0DC0"},
  };
  ScratchDirectory dir;
  for (const Case& c : cases) {
    std::vector<std::uint8_t> image(c.imageSize, 0xFF);
    std::copy(c.data.begin(), c.data.end(), image.begin() + static_cast<std::ptrdiff_t>(c.dataAt));
    Converted result = ConvertBin(dir, image);
    EXPECT_EQ(Text(result.blockFile, 0, result.blockFile.size()), c.blockFile) << c.dataAt;
    EXPECT_EQ(result.summary.BlockCount, 1);
  }
}

// 65536 * 0xFF is 0xFF0000, whose low 16 bits are zero; the 4 MiB image is a multiple of that, so
// both trailers read "0000".
TEST(ImageToBlocks, ErasedImagesGiveOnlyTheTrailer) {
  ScratchDirectory dir;
  for (std::size_t size : {std::size_t{65536}, std::size_t{4 * 1024 * 1024}}) {
    Converted result = ConvertBin(dir, std::vector<std::uint8_t>(size, 0xFF));
    EXPECT_EQ(result.summary.BlockCount, 0);
    EXPECT_EQ(result.summary.ImageChecksumText, "0000");
    EXPECT_EQ(Text(result.blockFile, 0, result.blockFile.size()), "0000");
  }
}

// One 0xFF turned to 0x00 takes 0xFF from 0xFF0000, giving 0xFEFF01, trailer FF01. 0x1234 falls in
// block 0x1234 / 128 = 36, whose address is 0x1200.
TEST(ImageToBlocks, OneZeroByteInA64KiBImage) {
  ScratchDirectory dir;
  std::vector<std::uint8_t> image(65536, 0xFF);
  image[0x1234] = 0x00;
  Converted result = ConvertBin(dir, image);
  EXPECT_EQ(result.summary.BlockCount, 1);
  EXPECT_EQ(result.summary.ImageChecksumText, "FF01");
  ASSERT_EQ(result.blockFile.size(), 135u + 4);
  EXPECT_EQ(Text(result.blockFile, 0, 6), "001200");  // block 36, written whole
  EXPECT_EQ(Text(result.blockFile, 135, 4), "FF01");
  EXPECT_TRUE(SameBytes(result.blockFile, ExpectedBlockFile(image)));
}

// In the 64 KiB image, 0x10000 % size is 0, so 0x03 overwrites byte 0 and three blocks remain. In
// the 4 MiB image it is a block of its own, giving four.
TEST(ImageToBlocks, RecordsFollowTheImageAcrossGaps) {
  ScratchDirectory dir;
  for (std::size_t size : {std::size_t{65536}, std::size_t{4 * 1024 * 1024}}) {
    std::vector<std::uint8_t> image(size, 0xFF);
    image[0] = 0x01;
    image[0x3A5] = 0x02;
    image[0x10000 % size] = 0x03;
    image[size - 1] = 0x04;
    Converted result = ConvertBin(dir, image);
    EXPECT_TRUE(SameBytes(result.blockFile, ExpectedBlockFile(image))) << size;
    std::vector<std::string> addresses;
    // Steps 135 bytes at a time; the 4-byte trailer at the end is never taken as a record.
    for (std::size_t at = 0; at + 135 <= result.blockFile.size(); at += 135) {
      addresses.push_back(Text(result.blockFile, at, 6));
    }
    const std::vector<std::string> expected = size == 65536
                                                  ? std::vector<std::string>{"000000", "000380", "00FF80"}
                                                  : std::vector<std::string>{"000000", "000380", "010000", "3FFF80"};
    EXPECT_EQ(addresses, expected);
    EXPECT_EQ(result.summary.BlockCount, static_cast<std::int32_t>(addresses.size()));
  }
}

// A full image of data has 32768 records, which a signed 16-bit count cannot hold.
TEST(ImageToBlocks, FullImageCountsEveryBlock) {
  ScratchDirectory dir;
  std::vector<std::uint8_t> image(4 * 1024 * 1024);
  // A fixed seed gives the same bytes on every run.
  std::mt19937 random(7);
  for (auto& byte : image) byte = static_cast<std::uint8_t>(random());
  Converted result = ConvertBin(dir, image);
  // 4 MiB / 128 = 32768 records.
  EXPECT_EQ(result.summary.BlockCount, 32768);
  // The count must come back from the file size alone: 32768 * 135 + 4 bytes.
  EXPECT_EQ(BlockCountForSize(result.blockFile.size()), 32768);
  EXPECT_TRUE(SameBytes(result.blockFile, ExpectedBlockFile(image)));
  EXPECT_EQ(ConvertBin(dir, image).blockFile, result.blockFile);  // the same image twice, the same file
}

// A chosen .bin is converted as the whole flash: past its end, a last partial block included,
// it reads as erased flash, and that counts in the trailer as the unit's flash would.
TEST(ImageToBlocks, ChosenBinaryShorterThanTheFlash) {
  ScratchDirectory dir;
  // Empty, one byte, one short of a block, a partial second block, and 32 whole blocks. All are
  // padded with 0xFF to kSoftwareImageRecords blocks.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{127}, std::size_t{200}, std::size_t{4096}}) {
    std::vector<std::uint8_t> image(size);
    for (std::size_t i = 0; i < size; ++i) image[i] = static_cast<std::uint8_t>(i * 7);
    Converted result = ConvertBin(dir, image, kSoftwareImageRecords);
    EXPECT_TRUE(SameBytes(result.blockFile, ExpectedBlockFile(image, kSoftwareImageRecords))) << size;
  }
}

// One byte over 4 MiB; OpenExisting must fail with EFBIG and leave the image closed.
TEST(ImageToBlocks, BinaryLargerThanTheFlashIsRefused) {
  ScratchDirectory dir;
  WriteWholeFile(dir.File("big.bin"), std::vector<std::uint8_t>(4 * 1024 * 1024 + 1, 0x00));
  ImageFile image;
  try {
    image.OpenExisting(dir.File("big.bin"), kSoftwareImageRecords);
    ADD_FAILURE() << "opened an image larger than the flash";
  } catch (const InOutError& error) {
    EXPECT_EQ(error.Code(), EFBIG);
  }
  EXPECT_FALSE(image.IsOpen());
}

// The factory image converts only its 64 KiB, though the data above it is in the file.
TEST(ImageToBlocks, FactoryImageLeavesOutDataAbove64KiB) {
  ScratchDirectory dir;
  // 0x55 at 0x0000, then segment 0x1000, so 0x66 lands at 0x10000, past the 64 KiB image.
  std::vector<std::string> flashCode = {":0100000055AA", ":020000021000EC", ":010000006699", ":00000001FF"};
  ImageFile image;
  CreateEmptyImage(image, dir.File("flash.bin"), false);
  HexTextLines lines(flashCode);
  ConvertHexToImage(lines, image);
  BlockFile blocks;
  blocks.Create(dir.File("flash.vxf"));
  BlockFileSummary summary = ConvertImageToBlockFile(image, blocks);
  blocks.Close();
  std::vector<std::uint8_t> expectedImage(65536, 0xFF);
  expectedImage[0] = 0x55;
  EXPECT_TRUE(SameBytes(ReadWholeFile(dir.File("flash.vxf")), ExpectedBlockFile(expectedImage)));
  EXPECT_EQ(summary.BlockCount, 1);
  // flash.bin does hold the byte at 0x10000, yet the block file above shows only the record for
  // 0x0000.
  EXPECT_GT(ReadWholeFile(dir.File("flash.bin")).size(), 65536u);
}

TEST(ImageToBlocks, FullDiskStopsTheConversion) {
  ScratchDirectory dir;
  // All zeros, so every block becomes a record and the writes cannot be skipped.
  std::vector<std::uint8_t> image(65536, 0x00);
  WriteWholeFile(dir.File("in.bin"), image);
  ImageFile imageFile;
  imageFile.OpenExisting(dir.File("in.bin"), kFactoryImageRecords);
  BlockFile blocks;
  // Every write to /dev/full fails with ENOSPC, which must reach the caller as an InOutError.
  blocks.Create("/dev/full");
  try {
    ConvertImageToBlockFile(imageFile, blocks);
    ADD_FAILURE() << "the conversion ignored a full disk";
  } catch (const InOutError& error) {
    EXPECT_EQ(error.Code(), ENOSPC);
  }
}

}  // namespace
}  // namespace vxf
