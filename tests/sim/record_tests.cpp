// The unit's check of a 135-byte record: length, address text, checksum.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/Record.h"

namespace vxf::sim::testing {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Address text and data with the checksum the format asks for.
std::string WithSum(const std::string& addressText, const std::string& data) {
  // A record is six characters of address text, 128 data bytes and one checksum byte, 135 bytes in
  // all.
  std::string record = addressText + data;
  std::uint8_t sum = 0;
  // The sum wraps at 256. Six '0' characters give 6 × 0x30 = 0x120, leaving 0x20, the byte the
  // "zeros at 0" case ends with.
  for (char c : record) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(c));
  return record + static_cast<char>(sum);
}

std::string Counting() {
  std::string data;
  for (int i = 0; i < 128; ++i) data += static_cast<char>(i);
  return data;
}

// Each case checks the verdict, then the address only for the verdicts that carry one, then the
// data, which is filled only for a good record.
TEST(RecordTest, VerdictsOnRecords) {
  struct Case {
    const char* what;
    std::string record;
    RecordVerdict verdict;
    std::uint32_t address;
  };
  const std::string zeros(128, '\0'), ones(128, '\x01');
  // For "ones at 80", 0x30 × 5 + 0x38 = 0x128, and adding 128 ones gives 0x1A8, so the sum is
  // 0xA8. The changed-byte case keeps 0xA8 though its data sum rises by one. 0x40 falls inside a
  // 128-byte block, and 0x400000 is the block just past 0x3FFF80.
  const Case cases[] = {
      // The worked examples of the format, with their checksums written out.
      {"zeros at 0", "000000" + zeros + '\x20', RecordVerdict::Good, 0},
      {"counting at 1200", "001200" + Counting() + '\xE3', RecordVerdict::Good, 0x1200},
      {"ones at 80", "000080" + ones + '\xA8', RecordVerdict::Good, 0x80},
      {"the last block", WithSum("3FFF80", ones), RecordVerdict::Good, 0x3FFF80},
      {"checksum one off", "000000" + zeros + '\x21', RecordVerdict::BadChecksum, 0},
      {"a data byte changed", "000080" + std::string(127, '\x01') + '\x02' + '\xA8', RecordVerdict::BadChecksum, 0},
      {"lower-case digit", WithSum("00a000", zeros), RecordVerdict::BadAddressText, 0},
      {"blank in the address", WithSum(" 01000", zeros), RecordVerdict::BadAddressText, 0},
      {"not a block start", WithSum("000040", zeros), RecordVerdict::MisalignedAddress, 0x40},
      {"past the flash", WithSum("400000", zeros), RecordVerdict::AddressOutsideFlash, 0x400000},
      {"one byte short", ("000000" + zeros).substr(0, 133) + '\x20', RecordVerdict::WrongLength, 0},
      {"one byte long", "000000" + zeros + '\x20' + '\x20', RecordVerdict::WrongLength, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto bytes = Bytes(c.record);
    CheckedRecord checked = CheckRecord(bytes);
    // Verdicts are compared by name so that a failure prints readable text.
    EXPECT_EQ(VerdictName(checked.verdict), VerdictName(c.verdict));
    if (c.verdict == RecordVerdict::Good || c.verdict == RecordVerdict::MisalignedAddress ||
        c.verdict == RecordVerdict::AddressOutsideFlash) {
      EXPECT_EQ(checked.address, c.address);
    }
    if (c.verdict == RecordVerdict::Good) {
      ASSERT_EQ(checked.data.size(), 128u);
      // The data of a good record is bytes 6 to 133, the record without its address text and
      // checksum.
      EXPECT_EQ(std::string(checked.data.begin(), checked.data.end()), c.record.substr(6, 128));
    } else {
      EXPECT_TRUE(checked.data.empty());
    }
  }
}

}  // namespace
}  // namespace vxf::sim::testing
