// The bootstrap's pure parts on their own: Loader 2's frame reading, the programmer's text table,
// the loaders the unit expects, and the test's own HEX lines checked against known records.
#include <gtest/gtest.h>

#include "FactoryScript.h"
#include "sim/FrameReader.h"
#include "sim/LoaderCode.h"
#include "sim/LoaderTexts.h"

namespace vxf::sim::testing {
namespace {

// Every byte before the last must leave the reader mid-frame with no frame; the last completes it.
// The acknowledgement is checked against the table and against NegatedSum of the same bytes.
TEST(FrameReaderTest, FramesEndWhereTheirTypeAndCountSay) {
  struct Case {
    std::string bytes;
    BootFrame::Kind kind;
    std::uint16_t offset;
    std::uint8_t segment;
    std::size_t dataSize;
    std::uint8_t acknowledgement;
  };
  // The type byte comes first; a segment frame adds the segment, end and unknown types stop there,
  // and a data frame adds count, offset high and low, then count bytes. Thus 04 08 sums to 0x0C,
  // acknowledged 0xF4, and 00 00 80 00 sums to 0x80, whose negation is 0x80 again.
  const Case cases[] = {
      {std::string("\x04\x08", 2), BootFrame::Kind::Segment, 0, 0x08, 0, 0xF4},
      {std::string("\x04\x00", 2), BootFrame::Kind::Segment, 0, 0x00, 0, 0xFC},
      {std::string("\x01", 1), BootFrame::Kind::End, 0, 0, 0, 0xFF},
      // 0x02 + 0x12 + 0x34 + 0xAA + 0xBB = 0x1AD: 0x53 makes it up to 0x200.
      {std::string("\x00\x02\x12\x34\xAA\xBB", 6), BootFrame::Kind::Data, 0x1234, 0, 2, 0x53},
      {std::string("\x00\x00\x80\x00", 4), BootFrame::Kind::Data, 0x8000, 0, 0, 0x80},
      {std::string("\x07", 1), BootFrame::Kind::Unknown, 0, 0, 0, 0xF9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    FrameReader reader;
    // Stops before the last byte; a one-byte frame skips the loop.
    for (std::size_t i = 0; i + 1 < c.bytes.size(); ++i) {
      EXPECT_FALSE(reader.Take(static_cast<std::uint8_t>(c.bytes[i])).has_value()) << i;
      EXPECT_TRUE(reader.MidFrame());
    }
    std::optional<BootFrame> frame = reader.Take(static_cast<std::uint8_t>(c.bytes.back()));
    ASSERT_TRUE(frame.has_value());
    EXPECT_FALSE(reader.MidFrame());
    EXPECT_EQ(frame->kind, c.kind);
    EXPECT_EQ(frame->offset, c.offset);
    EXPECT_EQ(frame->segment, c.segment);
    EXPECT_EQ(frame->data.size(), c.dataSize);
    EXPECT_EQ(frame->Acknowledgement(), c.acknowledgement);
    EXPECT_EQ(frame->Acknowledgement(), NegatedSum(c.bytes));
  }
}

// The frames are joined with nothing between them, so each must end by its own type and count.
// Each acknowledgement is its line's checksum, except the segment frame 04 08, which lacks the
// record's count byte 02: F2 + 2 = F4.
TEST(FrameReaderTest, ABackToBackStreamSplitsIntoItsFrames) {
  std::string stream;
  for (const char* line :
       {":020000040008F2", ":10000000FA08E80053454E4420424C4F434B0D0044", ":0409C0003DEFDB002C", ":00000001FF"})
    stream += FrameOf(line).bytes;
  FrameReader reader;
  std::vector<std::uint8_t> acknowledgements;
  for (char c : stream)
    if (auto frame = reader.Take(static_cast<std::uint8_t>(c))) acknowledgements.push_back(frame->Acknowledgement());
  EXPECT_EQ(acknowledgements, (std::vector<std::uint8_t>{0xF4, 0x44, 0x2C, 0xFF}));
}

// A fresh Ram holding the bytes from address on.
Ram TableAt(std::uint32_t address, const std::vector<std::uint8_t>& bytes) {
  Ram ram;
  ram.Write(address, bytes);
  return ram;
}

TEST(TextTableTest, ATableIsReadOnlyWhenItIsWhole) {
  std::vector<std::uint8_t> table = TextTable(StandardTexts());
  // The last three bytes are cut off.
  std::vector<std::uint8_t> shortOne(table.begin(), table.end() - 3);
  std::vector<std::string> twelve = StandardTexts();
  twelve.pop_back();
  std::vector<std::string> numberWithCR = StandardTexts();
  // Text 7 is given a CR before its end.
  numberWithCR[7] = "ERASE ERROR: \r";
  std::vector<std::string> controlCharacter = StandardTexts();
  controlCharacter[0] = "SEND\x07 BLOCK\r";
  std::vector<std::string> empty = StandardTexts();
  empty[2] = "\r";
  struct Case {
    const char* what;
    Ram ram;
    bool read;
  };
  const Case cases[] = {
      {"the table", TableAt(kTextTableAddress, table), true},
      {"the table elsewhere", TableAt(kTextTableAddress + 16, table), false},
      {"cut short", TableAt(kTextTableAddress, shortOne), false},
      {"twelve texts", TableAt(kTextTableAddress, TextTable(twelve)), false},
      {"a CR before a number", TableAt(kTextTableAddress, TextTable(numberWithCR)), false},
      {"a control character", TableAt(kTextTableAddress, TextTable(controlCharacter)), false},
      {"an empty text", TableAt(kTextTableAddress, TextTable(empty)), false},
      {"nothing", Ram{}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only whether a table was read is checked here; its contents are checked in the next test.
    EXPECT_EQ(TextTableAt(c.ram).has_value(), c.read);
  }
}

TEST(TextTableTest, EachTextLandsInItsPlace) {
  std::vector<std::string> texts = StandardTexts();
  for (std::string& text : texts) text.insert(0, "x");  // each a little different from the built-in
  std::optional<LoaderTexts> read = TextTableAt(TableAt(kTextTableAddress, TextTable(texts)));
  ASSERT_TRUE(read.has_value());
  const LoaderTexts& builtIn = BuiltInTexts();
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {read->sendBlock, builtIn.sendBlock},
      {read->eraseComplete, builtIn.eraseComplete},
      {read->go, builtIn.go},
      {read->erasing, builtIn.erasing},
      {read->eraseBlockTimeout, builtIn.eraseBlockTimeout},
      {read->resendBlock, builtIn.resendBlock},
      {read->eraseError, builtIn.eraseError},
      {read->uploadFailed, builtIn.uploadFailed},
      {read->invalidStart, builtIn.invalidStart},
      {read->ready, builtIn.ready},
      {read->blockBaseIndex, builtIn.blockBaseIndex},
      {read->thankYou, builtIn.thankYou},
  };
  // Each field must be the table's text, "x" plus the built-in one, so a field left at its
  // built-in value or read from another slot fails.
  for (const auto& [fromTable, builtInText] : pairs) EXPECT_EQ(fromTable, "x" + builtInText);
}

// The unit's loader bytes must equal the utility's byte for byte, Loader 2 being its three writes
// joined.
TEST(LoaderCodeTest, TheUnitExpectsTheLoadersTheUtilitySends) {
  std::span<const std::uint8_t> one = Loader1Code(), two = Loader2Code();
  EXPECT_EQ(std::string(one.begin(), one.end()), Loader1());
  EXPECT_EQ(std::string(two.begin(), two.end()), Loader2());
  EXPECT_EQ(one.size(), 32u);
  EXPECT_EQ(two.size(), 172u);
}

// Worked checksums: ":020000040008F2" sums to 0x0E, making F2; ":00000001FF" sums to 0x01, making
// FF.
TEST(HexLineTest, TheTestsLinesAreTheRecordsTheyStandFor) {
  std::vector<std::string> image = ProgrammerImage();
  EXPECT_EQ(image[3], ":10000000FA08E80053454E4420424C4F434B0D0044");
  const std::vector<std::uint8_t> tail = {0x3D, 0xEF, 0xDB, 0x00};
  EXPECT_EQ(HexLine(0x00, 0x09C0, tail), ":0409C0003DEFDB002C");
  EXPECT_EQ(HexLine(0x04, 0x0000, std::vector<std::uint8_t>{0x00, 0x08}), ":020000040008F2");
  EXPECT_EQ(HexLine(0x01, 0x0000, {}), ":00000001FF");
  // The image ends with the end record, which the bootstrap treats as its last frame.
  EXPECT_EQ(image.back(), ":00000001FF");
}

}  // namespace
}  // namespace vxf::sim::testing
