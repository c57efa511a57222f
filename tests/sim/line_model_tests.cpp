// The line model: wire time, the rates the loader locks on to, and what a wrong rate does to a byte.
#include <gtest/gtest.h>

#include "sim/LineModel.h"

namespace vxf::sim::testing {
namespace {

TEST(LineModelTest, AByteTakesTenBitTimes) {
  struct Case {
    std::uint32_t rate;
    std::int64_t nanoseconds;
  };
  for (const Case& c : {Case{9600, 1'041'666}, Case{19200, 520'833}, Case{38400, 260'416}, Case{57600, 173'611}}) {
    SCOPED_TRACE(c.rate);
    EXPECT_EQ(WireTime(c.rate).count(), c.nanoseconds);
  }
}

TEST(LineModelTest, TheLoaderLocksOnToUsualRatesOnly) {
  for (std::uint32_t rate : {9600u, 19200u, 38400u, 57600u, 115200u}) EXPECT_TRUE(LoaderSupportsRate(rate)) << rate;
  for (std::uint32_t rate : {0u, 300u, 1234u, 38401u, 230400u}) EXPECT_FALSE(LoaderSupportsRate(rate)) << rate;
}

TEST(LineModelTest, EqualRatesPassEveryByteUnchanged) {
  for (std::uint32_t rate : {9600u, 38400u, 57600u})
    for (int byte = 0; byte < 256; ++byte)
      ASSERT_EQ(ReceivedAt(static_cast<std::uint8_t>(byte), rate, rate), byte) << rate;
}

TEST(LineModelTest, AReceiverFourTimesTooSlowSeesOneDataBitThenTheStopBit) {
  // Its first data sample, 1.5 of its bit times in, falls on the sender's cell 6 (data bit 5);
  // every later one falls past the sender's frame, on the stop bit or the idle line.
  for (int byte = 0; byte < 256; ++byte) {
    std::uint8_t expected = static_cast<std::uint8_t>(0xFE | ((byte >> 5) & 1));
    ASSERT_EQ(ReceivedAt(static_cast<std::uint8_t>(byte), 38400, 9600), expected) << byte;
  }
}

TEST(LineModelTest, AReceiverFourTimesTooFastSeesEachSenderBitFourTimes) {
  // Its samples at 1.5 .. 8.5 of its bit times fall on sender cells 0,0,0,1,1,1,1,2: the start bit
  // three times, data bit 0 four times, then data bit 1.
  for (int byte = 0; byte < 256; ++byte) {
    std::uint8_t expected = static_cast<std::uint8_t>(((byte & 1) ? 0x78 : 0) | ((byte & 2) ? 0x80 : 0));
    ASSERT_EQ(ReceivedAt(static_cast<std::uint8_t>(byte), 9600, 38400), expected) << byte;
  }
}

TEST(LineModelTest, TheHandshakeByteAtFiftySevenSixReadAtThirtyEightFour) {
  // Samples fall on sender cells 2,3,5,6,8,9,10,12: data bits 1,2,4,5,7 of 0x55 (0,1,1,0,0),
  // then the stop bit and idle line (1,1,1): 0b11100110.
  EXPECT_EQ(ReceivedAt(0x55, 57600, 38400), 0xE6);
}

}  // namespace
}  // namespace vxf::sim::testing
