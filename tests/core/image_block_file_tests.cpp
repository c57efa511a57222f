// The block file: record layout and checksum, counting, reading records and the trailer back,
// and writes that cannot complete.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "forms/Errors.h"
#include "image/BlockFile.h"
#include "image_test_files.h"

namespace vxf {
namespace {

using testing::ReadWholeFile;
using testing::ScratchDirectory;
using testing::WriteWholeFile;

// All 135 record bytes are copied so whole records can be compared with EXPECT_EQ.
std::vector<std::uint8_t> Bytes(const BlockRecord& record) { return {record.Bytes.begin(), record.Bytes.end()}; }

// A sealed record holds six upper-case hex digits of the offset, the 128 data bytes from byte 6,
// then the checksum. Each expected checksum is the low byte of the sum of the 134 bytes before it:
// six '0' characters sum to 288 (0x120), giving 0x20 for the all-zero record.
TEST(BlockRecord, AddressTextAndChecksum) {
  std::vector<std::uint8_t> ascending(128);
  std::iota(ascending.begin(), ascending.end(), 0);
  struct Case {
    std::uint32_t offset;
    std::vector<std::uint8_t> data;
    std::string address;
    std::uint8_t checksum;
  } cases[] = {
      {0x000000, std::vector<std::uint8_t>(128, 0x00), "000000", 0x20},
      {0x001200, ascending, "001200", 0xE3},
      {0x000080, std::vector<std::uint8_t>(128, 0x01), "000080", 0xA8},
      {0x3FFF80, std::vector<std::uint8_t>(128, 0xFF), "3FFF80", 0xED},
  };
  for (const Case& c : cases) {
    BlockRecord record;
    std::copy(c.data.begin(), c.data.end(), record.Data().begin());
    SealBlockRecord(record, c.offset);
    EXPECT_EQ(record.AddressText(), c.address);
    EXPECT_EQ(record.Checksum(), c.checksum) << c.address;
    // BlockChecksum recomputes the value from the record's bytes and must match what
    // SealBlockRecord stored.
    EXPECT_EQ(BlockChecksum(record), c.checksum) << c.address;
    EXPECT_TRUE(std::equal(c.data.begin(), c.data.end(), record.Bytes.begin() + 6)) << c.address;
  }
}

// The count is the size divided by 135, rounded down, so a trailer or a cut record adds nothing. A
// count past 0x7FFFFFFF, the largest int32, raises InOutError.
TEST(BlockCountForSize, CountsWholeRecordsOnly) {
  struct Case {
    std::uint64_t size;
    std::int32_t count;
  } cases[] = {{0, 0},
               {4, 0},
               {134, 0},
               {135, 1},
               {139, 1},
               {2 * 135 + 3, 2},
               {135ull * 32768 + 4, 32768},
               {135ull * 0x7FFFFFFF, 0x7FFFFFFF}};
  for (const Case& c : cases) EXPECT_EQ(BlockCountForSize(c.size), c.count) << c.size;
  EXPECT_THROW(BlockCountForSize(135ull * 0x80000000), InOutError);
}

// Two records and a trailer written through the buffer read back the same, in file order.
TEST(BlockFile, WrittenRecordsReadBack) {
  ScratchDirectory dir;
  BlockFile file;
  file.Create(dir.File("two.vxf"));
  std::vector<std::vector<std::uint8_t>> written;
  for (std::uint32_t offset : {0x000380u, 0x010000u}) {
    // Each record is filled with the second byte of its offset, 0x03 and then 0x00, so the two
    // records differ in data as well as in address.
    std::fill(file.Buffer().Data().begin(), file.Buffer().Data().end(), static_cast<std::uint8_t>(offset >> 8));
    SealBlockRecord(file.Buffer(), offset);
    file.WriteRecord();
    written.push_back(Bytes(file.Buffer()));
  }
  file.WriteTrailer("3A7F");
  // Two 135-byte records plus the 4-byte trailer make 274 bytes, which still count as 2 records.
  EXPECT_EQ(file.CountRecords(), 2);

  file.Rewind();
  for (const auto& record : written) {
    ASSERT_EQ(file.ReadNextRecord(), BlockRecord::kSize);
    EXPECT_EQ(Bytes(file.Buffer()), record);
  }
  EXPECT_EQ(file.ReadTrailer(), std::optional<std::string>("3A7F"));
  file.Close();
  EXPECT_EQ(ReadWholeFile(dir.File("two.vxf")).size(), 2 * 135 + 4u);
  EXPECT_EQ(std::string(written[1].begin(), written[1].begin() + 6), "010000");
}

// Whatever follows the last whole record is the trailer; fewer than 4 bytes there is no checksum.
TEST(BlockFile, TrailerIsReadOnlyWhenWhole) {
  struct Case {
    std::string tail;
    std::optional<std::string> trailer;
  } cases[] = {{"", std::nullopt}, {"F", std::nullopt}, {"FF0", std::nullopt}, {"FF01", "FF01"}, {"00FFxyz", "00FF"}};
  ScratchDirectory dir;
  for (const Case& c : cases) {
    WriteWholeFile(dir.File("t.vxf"), std::string(135, 'r') + c.tail);
    BlockFile file;
    file.Open(dir.File("t.vxf"));
    ASSERT_EQ(file.CountRecords(), 1);
    file.Rewind();
    ASSERT_EQ(file.ReadNextRecord(), 135u);
    EXPECT_EQ(file.ReadTrailer(), c.trailer) << '"' << c.tail << '"';
  }
}

// A short read is not an error: what did not come keeps the buffer's earlier contents.
TEST(BlockFile, ShortReadKeepsTheRestOfTheBuffer) {
  ScratchDirectory dir;
  WriteWholeFile(dir.File("short.vxf"), std::string(135, 'a') + "bc");
  BlockFile file;
  file.Open(dir.File("short.vxf"));
  EXPECT_EQ(file.ReadNextRecord(), 135u);
  // The second read gets just the 2 remaining bytes and returns that count. Buffer bytes 2 to 134
  // still hold the first record's 'a's.
  EXPECT_EQ(file.ReadNextRecord(), 2u);
  EXPECT_EQ(Bytes(file.Buffer()), [] {
    std::vector<std::uint8_t> expected(135, 'a');
    expected[0] = 'b';
    expected[1] = 'c';
    return expected;
  }());
}

TEST(BlockFile, OpeningAMissingFileIsAFileError) {
  ScratchDirectory dir;
  BlockFile file;
  try {
    file.Open(dir.File("none.vxf"));
    ADD_FAILURE() << "opened a missing file";
  } catch (const InOutError& error) {
    EXPECT_EQ(std::string(error.what()), "File not found");
  }
  // A failed Open leaves the file closed.
  EXPECT_FALSE(file.IsOpen());
}

// A full disk must stop the writer: a block file that lost records is never taken as whole.
TEST(BlockFile, FullDiskIsReported) {
  BlockFile file;
  file.Create("/dev/full");
  SealBlockRecord(file.Buffer(), 0);
  // The record write is not expected to throw. The failure is expected by the time the trailer is
  // written, because every write to /dev/full fails with ENOSPC.
  file.WriteRecord();
  try {
    file.WriteTrailer("0000");
    ADD_FAILURE() << "the write to a full disk went unnoticed";
  } catch (const InOutError& error) {
    // The error keeps the errno value, and its text is "I/O error" followed by that number.
    EXPECT_EQ(error.Code(), ENOSPC);
    EXPECT_EQ(std::string(error.what()), "I/O error " + std::to_string(ENOSPC));
  }
}

}  // namespace
}  // namespace vxf
