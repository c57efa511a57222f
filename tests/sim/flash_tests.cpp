// The unit's flash: erased state, programming that only clears bits, sectors, and the checksum.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "sim/Flash.h"

namespace vxf::sim::testing {
namespace {

TEST(FlashTest, ChecksumIsTheSixteenBitSumOfEveryByte) {
  struct Case {
    const char* what;
    std::function<void(Flash&)> change;
    std::uint16_t sum;
  };
  const std::vector<std::uint8_t> zeros(128, 0x00);
  const std::vector<std::uint8_t> one{0x00};
  const Case cases[] = {
      // 4 MiB of 0xFF is 0x3FC00000: nothing below bit 16.
      {"erased", [](Flash&) {}, 0x0000},
      // One byte 255 lower: -255 modulo 65536.
      {"one zero byte", [&](Flash& f) { f.Program(0x123456, one); }, 0xFF01},
      // A block of zeros: -(128 * 255) = -32640 modulo 65536.
      {"a block of zeros", [&](Flash& f) { f.Program(0x3FFF80, zeros); }, 0x8080},
      {"a block of zeros, erased again",
       [&](Flash& f) {
         // The expected sum of 0x0000 shows that the zeros written at 0x10000 lie in sector 1, so
         // erasing that sector returns every byte to 0xFF.
         f.Program(0x10000, zeros);
         f.EraseSector(1);
       },
       0x0000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Flash flash;
    c.change(flash);
    EXPECT_EQ(flash.MainChecksum(), c.sum);
  }
}

TEST(FlashTest, StartsErasedAndProgrammingOnlyClearsBits) {
  Flash flash;
  auto bytes = flash.Bytes();
  ASSERT_EQ(bytes.size(), 4u * 1024 * 1024);
  // A new Flash reads as fully erased, with every byte 0xFF.
  EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0xFF; }));

  const std::vector<std::uint8_t> first{0xF0, 0x3C}, second{0x0F, 0xFF};
  flash.Program(0x80, first);
  // Programming can only clear bits, so the two writes combine by AND: 0xF0 & 0x0F = 0x00, and
  // 0x3C & 0xFF keeps 0x3C.
  flash.Program(0x80, second);  // without an erase in between
  EXPECT_EQ(flash.At(0x80), 0x00);
  EXPECT_EQ(flash.At(0x81), 0x3C);
}

TEST(FlashTest, ErasingASectorLeavesTheOthers) {
  Flash flash;
  const std::vector<std::uint8_t> data{0x11, 0x22};
  // The write starts one byte before the sector boundary, so 0x11 lands at the end of sector 0 and
  // 0x22 at the start of sector 1.
  flash.Program(Flash::kSectorSize - 1, data);  // straddles sectors 0 and 1
  flash.EraseSector(1);
  EXPECT_EQ(flash.At(Flash::kSectorSize - 1), 0x11);
  EXPECT_EQ(flash.At(Flash::kSectorSize), 0xFF);
  flash.EraseAll();
  EXPECT_EQ(flash.At(Flash::kSectorSize - 1), 0xFF);
}

TEST(FlashTest, ADefectiveCellKeepsWhatItHeld) {
  Flash flash;
  const std::vector<std::uint8_t> data{0x01, 0x02, 0x03};
  // The third argument marks 0x201 as a cell that does not program, so it keeps its erased 0xFF
  // while the bytes on either side take their data.
  flash.Program(0x200, data, 0x201);
  EXPECT_EQ(flash.At(0x200), 0x01);
  EXPECT_EQ(flash.At(0x201), 0xFF);
  EXPECT_EQ(flash.At(0x202), 0x03);
}

TEST(FlashTest, WritesOutsideTheMemoryAreRefused) {
  Flash flash;
  const std::vector<std::uint8_t> two(2, 0);
  // Each call reaches one byte or one sector past the end and throws out_of_range; the final check
  // shows the first byte of the refused two-byte write was not stored either.
  EXPECT_THROW(flash.Program(Flash::kSize - 1, two), std::out_of_range);
  EXPECT_THROW(flash.Load(Flash::kSize, two), std::out_of_range);
  EXPECT_THROW(flash.EraseSector(Flash::kSectors), std::out_of_range);
  EXPECT_EQ(flash.At(Flash::kSize - 1), 0xFF);
}

}  // namespace
}  // namespace vxf::sim::testing
