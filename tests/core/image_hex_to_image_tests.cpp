// Intel HEX files and flash-code lines into a binary image: what lands where, which lines are
// read at all, and what the image file holds when a conversion stops on an error.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "forms/Errors.h"
#include "image/HexToImage.h"
#include "image_test_files.h"

namespace vxf {
namespace {

using testing::ReadWholeFile;
using testing::SameBytes;
using testing::ScratchDirectory;
using testing::WriteWholeFile;

// One run of bytes expected at an image address; a case lists these instead of spelling out a
// whole 4 MiB image.
struct Patch {
  std::uint32_t address;
  std::vector<std::uint8_t> bytes;
};

// Builds an expected image: `size` bytes of 0xFF (erased flash), then each patch copied in list
// order, so a later patch overwrites an earlier one. A patch reaching past the end grows the
// vector with 0x00 first. For example, size 65536 with one byte at 0x10000 gives 65537 bytes, the
// last of them the patch byte. A patch further out leaves zeros between the old end and the patch.
std::vector<std::uint8_t> ErasedImageWith(std::size_t size, const std::vector<Patch>& patches) {
  std::vector<std::uint8_t> image(size, 0xFF);
  for (const Patch& patch : patches) {
    if (patch.address + patch.bytes.size() > image.size()) image.resize(patch.address + patch.bytes.size(), 0x00);
    std::copy(patch.bytes.begin(), patch.bytes.end(), image.begin() + patch.address);
  }
  return image;
}

// 4194304 bytes: the main-mode image size, 32768 records of 128 bytes, as
// CreateEmptyImageSizesByMode checks.
constexpr std::size_t kSoftwareImageSize = 4 * 1024 * 1024;

// One hex text to convert, its name for failure messages, and the patches expected on an otherwise
// erased 4 MiB image.
struct FileCase {
  const char* name;
  std::string text;
  std::vector<Patch> expected;
};

// Worked addresses: segment 1000 gives 0x1000 * 16 + 0 = 0x10000. Linear 0010 gives (0x0010 << 16)
// + 0x1234 = 0x101234. By the expected patches, segment 0800 and linear 0001 and 0020 leave the
// record offsets as they are. In the last case, count 0x64 is 100 bytes written as 200 '7' digits,
// each byte 0x77. Its checksum 1F is the two's complement of the low byte of 0x64 + 0x01 + 100 *
// 0x77 = 0x2EE1.
TEST(HexToImage, SoftwareImagesFromFiles) {
  // The end record, appended after the data in most cases.
  const std::string end = ":00000001FF\r\n";
  const FileCase cases[] = {
      {"empty file", "", {}},
      {"only data records",
       ":0400100001020304E2\r\n:02FFFE00AABB9C\r\n" + end,
       {{0x10, {1, 2, 3, 4}}, {0xFFFE, {0xAA, 0xBB}}}},
      {"segment 1000", ":020000021000EC\r\n:0400000001020304F2\r\n" + end, {{0x10000, {1, 2, 3, 4}}}},
      {"segment 0800 keeps the plain offset",
       ":020000020800F4\r\n:0400000001020304F2\r\n" + end,
       {{0x0000, {1, 2, 3, 4}}}},
      {"linear 0010", ":020000040010EA\r\n:021234000102B5\r\n" + end, {{0x101234, {1, 2}}}},
      {"linear 0001 and 0020 add nothing",
       ":020000040001F9\r\n:021234000102B5\r\n:020000040020DA\r\n:0120000007D8\r\n" + end,
       {{0x1234, {1, 2}}, {0x2000, {7}}}},
      {"types 03 and 05 ignored",
       ":0400000300003800C1\r\n:04000005000000CD2A\r\n:0100000009F6\r\n" + end,
       {{0x0000, {9}}}},
      {"lower case", ":021234000102B5\r\n:02abcd00a0b036\r\n" + end, {{0x1234, {1, 2}}, {0xABCD, {0xA0, 0xB0}}}},
      {"later record overwrites", ":0400000001020304F2\r\n:02000100556642\r\n" + end, {{0x0000, {1, 0x55, 0x66, 4}}}},
      {"lines after the end record not read", ":0100000011EE\r\n" + end + ":0100010022DC\r\n", {{0x0000, {0x11}}}},
      {"no end record: read to the end", ":0100000011EE\r\n:0100010022DC", {{0x0000, {0x11}}, {0x0001, {0x22}}}},
      {"line feed alone ends a line",
       ":0100000011EE\n:020000021000EC\n:0100010022DC\n:00000001FF\n",
       {{0x0000, {0x11}}, {0x10001, {0x22}}}},
      {"carriage return alone ends a line",
       ":0100000011EE\r:0100010022DC\r:00000001FF\r",
       {{0x0000, {0x11}}, {0x0001, {0x22}}}},
      {"blank and short lines skipped",
       "\r\n:0100000011EE\r\n\r\n   \r\n\n:0100010022DC\r\n" + end,
       {{0x0000, {0x11}}, {0x0001, {0x22}}}},
      {"0x1A ends the text", ":0100000011EE\r\n\x1A:0100010022DC\r\n", {{0x0000, {0x11}}}},
      {"100 data bytes in one record",
       ":64010000" + std::string(200, '7') + "1F\r\n" + end,
       {{0x0100, std::vector<std::uint8_t>(100, 0x77)}}},
  };
  // One directory for all cases; in.h86 and in.bin are rewritten each time, so no case sees
  // another's output.
  ScratchDirectory dir;
  for (const FileCase& c : cases) {
    WriteWholeFile(dir.File("in.h86"), c.text);
    ImageFile image;
    // `true` selects main mode, so each case starts from a fresh 4 MiB erased image.
    CreateEmptyImage(image, dir.File("in.bin"), true);
    ConvertHexFileToImage(dir.File("in.h86"), image);
    image.Close();
    // Compares the whole file, so a stray byte anywhere in the 4 MiB fails the case.
    EXPECT_TRUE(SameBytes(ReadWholeFile(dir.File("in.bin")), ErasedImageWith(kSoftwareImageSize, c.expected)))
        << c.name;
  }
}

// The first file sets linear 0x0010 and segment 0x1000 and has no end record; its byte lands at
// 0x100000 + 0x10000 = 0x110000, so both bases add. The second file, converted into the same
// ImageFile, has no address records and lands at 0x0000. Any base left over from the first file
// would have moved it.
TEST(HexToImage, EachConversionStartsWithoutExtendedAddress) {
  ScratchDirectory dir;
  WriteWholeFile(dir.File("first.h86"), ":020000040010EA\r\n:020000021000EC\r\n:0100000011EE\r\n");
  WriteWholeFile(dir.File("second.h86"), ":0100000022DD\r\n");
  ImageFile image;
  CreateEmptyImage(image, dir.File("out.bin"), true);
  ConvertHexFileToImage(dir.File("first.h86"), image);
  ConvertHexFileToImage(dir.File("second.h86"), image);
  image.Close();
  EXPECT_TRUE(SameBytes(ReadWholeFile(dir.File("out.bin")),
                        ErasedImageWith(kSoftwareImageSize, {{0x110000, {0x11}}, {0x0000, {0x22}}})));
}

// Main mode gives 32768 records (4 MiB); the other mode gives 512 records (65536 bytes). Both are
// all 0xFF once closed.
TEST(HexToImage, CreateEmptyImageSizesByMode) {
  ScratchDirectory dir;
  for (bool mainMode : {true, false}) {
    ImageFile image;
    CreateEmptyImage(image, dir.File("empty.bin"), mainMode);
    EXPECT_EQ(image.ImageRecords(), mainMode ? 32768u : 512u);
    image.Close();
    EXPECT_TRUE(SameBytes(ReadWholeFile(dir.File("empty.bin")),
                          std::vector<std::uint8_t>(mainMode ? kSoftwareImageSize : 65536, 0xFF)));
  }
}

// A conversion error stops at its line: earlier lines are in the file, nothing after it is.
TEST(HexToImage, StopsAtTheFirstBadLineKeepingEarlierData) {
  struct Case {
    const char* name;
    std::string badLine;
    std::string message;
  } cases[] = {
      {"bad data pair", ":0212340001G2\r\n", "'$G2' is not a valid integer value (bad.h86, line 2)"},
      {"bad count", ":0G123400AA\r\n", "'$0G' is not a valid integer value (bad.h86, line 2)"},
      {"record cut short", ":80000000" + std::string(254, '3') + "00\r\n",
       "The record is cut or has extra characters: its byte count 80 needs a line of 267 characters, this one has 265 "
       "(bad.h86, line 2)"},
      {"a flipped data byte", ":0100000012EE\r\n",
       "Checksum error: the line's checksum byte is EE, its bytes need ED (bad.h86, line 2)"},
      {"0x1A cuts the record", ":0100000011\x1A",
       "The record is cut or has extra characters: its byte count 01 needs a line of 13 characters, this one has 11 "
       "(bad.h86, line 2)"},
      {"longer than any record", ":FF000000" + std::string(600, '3') + "\r\n",
       "The line is longer than any Intel HEX record (522 characters, at most 521) (bad.h86, line 2)"},
  };
  ScratchDirectory dir;
  for (const Case& c : cases) {
    WriteWholeFile(dir.File("bad.h86"), ":0100000011EE\r\n" + c.badLine + ":0100010022DC\r\n:00000001FF\r\n");
    ImageFile image;
    // `false` selects the 64 KiB image, so the expected file is 65536 bytes.
    CreateEmptyImage(image, dir.File("bad.bin"), false);
    try {
      ConvertHexFileToImage(dir.File("bad.h86"), image);
      // Reached only when no ConvertError was thrown.
      ADD_FAILURE() << c.name << " converted";
    } catch (const ConvertError& error) {
      EXPECT_EQ(std::string(error.what()), c.message) << c.name;
    }
    EXPECT_TRUE(SameBytes(ReadWholeFile(dir.File("bad.bin")), ErasedImageWith(65536, {{0x0000, {0x11}}}))) << c.name;
  }
}

// The operator is told where the bad field is: the file without its directory, and the line as
// the reader splits them; the flash-code lines go by a name of their own.
TEST(HexToImage, AConversionErrorNamesTheSourceAndTheLine) {
  // Both lines write one byte at 0x0000; `bad` carries "GG" where its data byte belongs.
  const std::string good = ":0100000011EE", bad = ":01000000GGEE";
  std::string elevenLines;
  for (int i = 0; i < 11; ++i) elevenLines += good + "\r\n";
  struct Case {
    const char* name;
    std::string file, text, where;
  } cases[] = {
      {"CR LF", "fw.h86", elevenLines + bad + "\r\n", "fw.h86, line 12"},
      {"LF, blank line, dotted directory", "v1.2/fw.v2.h86", good + "\n\n" + bad + "\n", "fw.v2.h86, line 3"},
      {"CR alone, no end", "x.h86", good + "\r" + bad, "x.h86, line 2"},
  };
  ScratchDirectory dir;
  // For the case whose path has a dotted directory; only "fw.v2.h86", the last path component, may
  // appear in the message.
  std::filesystem::create_directory(dir.File("v1.2"));
  for (const Case& c : cases) {
    WriteWholeFile(dir.File(c.file), c.text);
    ImageFile image;
    CreateEmptyImage(image, dir.File("out.bin"), false);
    try {
      ConvertHexFileToImage(dir.File(c.file), image);
      ADD_FAILURE() << c.name << " converted";
    } catch (const ConvertError& error) {
      EXPECT_EQ(std::string(error.what()), "'$GG' is not a valid integer value (" + c.where + ")") << c.name;
    }
  }

  const std::vector<std::string> flashCode = {":020000020000FC", good, bad, ":00000001FF"};
  for (std::string_view sourceName : {"flash-code image", ""}) {
    ImageFile image;
    CreateEmptyImage(image, dir.File("flash.bin"), false);
    HexTextLines lines(flashCode);
    try {
      ConvertHexToImage(lines, image, sourceName);
      ADD_FAILURE() << "the flash-code lines converted";
    } catch (const ConvertError& error) {
      EXPECT_EQ(std::string(error.what()), "'$GG' is not a valid integer value (" +
                                               (sourceName.empty() ? "" : std::string(sourceName) + ", ") + "line 3)");
    }
  }
}

// A full disk must stop the image where it is made, not leave a short image behind unnoticed.
TEST(HexToImage, CreateEmptyImageOnAFullDiskIsAFileError) {
  // Writes to /dev/full fail with ENOSPC, so the error must surface from CreateEmptyImage itself,
  // carrying that code.
  ImageFile image;
  try {
    CreateEmptyImage(image, "/dev/full", false);
    ADD_FAILURE() << "the write to a full disk went unnoticed";
  } catch (const InOutError& error) {
    EXPECT_EQ(error.Code(), ENOSPC);
  }
}

// The image is created first, so the InOutError can only come from opening the missing hex file.
TEST(HexToImage, MissingSourceIsAFileError) {
  ScratchDirectory dir;
  ImageFile image;
  CreateEmptyImage(image, dir.File("x.bin"), false);
  try {
    ConvertHexFileToImage(dir.File("missing.h86"), image);
    ADD_FAILURE() << "converted a missing file";
  } catch (const InOutError& error) {
    EXPECT_EQ(std::string(error.what()), "File not found");
  }
}

// The factory path: lines come from the carried text, each one is seen before it is acted on,
// and reading stops at the end record.
TEST(HexToImage, FactoryLinesAreObservedUntilTheEndRecord) {
  // A 16-byte record at 0x0000, segment 0x1000, one byte at offset 0 (so 0x10000), the end record,
  // and a fifth line that must never be read.
  const std::vector<std::string> flashCode = {":10000000FA00CC01FFFFFFFFFA000880FFFFFFFFAF", ":020000021000EC",
                                              ":0100000033CC", ":00000001FF", ":0100020044BB"};
  ScratchDirectory dir;
  ImageFile image;
  CreateEmptyImage(image, dir.File("flash.bin"), false);
  std::vector<std::string> seen;
  // The callback runs once for each line handed to the converter and records it.
  HexTextLines lines(flashCode, [&](std::string_view line) { seen.emplace_back(line); });
  HexConversionSummary summary = ConvertHexToImage(lines, image);
  image.Close();

  // Only the first four lines are seen; the line after the end record is never handed out.
  EXPECT_EQ(seen, std::vector<std::string>(flashCode.begin(), flashCode.begin() + 4));
  // Four lines consumed: the index stops just past the end record.
  EXPECT_EQ(lines.LineIndex(), 4u);
  EXPECT_TRUE(summary.EndRecordSeen);
  // Two data records: the 16-byte one and the 1-byte one. The segment record and the end record do
  // not count.
  EXPECT_EQ(summary.DataRecords, 2u);
  // Data at 0x10000 lies past the 64 KiB image: the file grows to hold it.
  EXPECT_TRUE(SameBytes(
      ReadWholeFile(dir.File("flash.bin")),
      ErasedImageWith(
          65536,
          {{0x0000, {0xFA, 0x00, 0xCC, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFA, 0x00, 0x08, 0x80, 0xFF, 0xFF, 0xFF, 0xFF}},
           {0x10000, {0x33}}})));
}

// Segment 0x2000 sets the base 0x20000, so two bytes land at 0x20010 and 0x20011. The 64 KiB image
// grows to 0x20012 bytes: the first 65536 stay 0xFF and the gap up to the data is 0x00.
TEST(HexToImage, DataFarPastTheImageEndGrowsItWithZeros) {
  ScratchDirectory dir;
  ImageFile image;
  CreateEmptyImage(image, dir.File("grow.bin"), false);
  std::vector<std::string> source = {":020000022000DC", ":020010001234A8", ":00000001FF"};
  HexTextLines sourceLines(source);
  ConvertHexToImage(sourceLines, image);
  image.Close();
  // Zero everywhere first, then the original 64 KiB set back to erased, then the two data bytes.
  std::vector<std::uint8_t> expected(0x20012, 0x00);
  std::fill(expected.begin(), expected.begin() + 65536, 0xFF);
  expected[0x20010] = 0x12;
  expected[0x20011] = 0x34;
  EXPECT_TRUE(SameBytes(ReadWholeFile(dir.File("grow.bin")), expected));
}

// Line splitting must not depend on where the reads of the file happen to end.
TEST(HexStreamLines, SameLinesWhateverTheReadSize) {
  // 601 characters, more than kHexLineCapacity; the reader must hand out only its first
  // kHexLineCapacity characters and then go on with the next line.
  const std::string longLine = ":" + std::string(600, 'A');
  // Mixes CR LF, a blank line, LF alone and CR alone, and ends without a line break. Buffers of 1
  // to 3 bytes split CR LF pairs and short lines across reads.
  const std::string text = ":01\r\n\r\n:02\n:03\r:04\r\n" + longLine + "\r\n:05";
  const std::vector<std::string> expected = {":01", "", ":02", ":03", ":04", longLine.substr(0, kHexLineCapacity),
                                             ":05"};
  for (std::size_t bufferSize : {1, 2, 3, 7, 254, 255, 256, 4096}) {
    std::size_t offset = 0;
    // The read callback copies the next part of `text` into `room` and returns how many bytes it
    // gave; 0 once `text` is used up.
    HexStreamLines lines(
        [&](std::span<std::uint8_t> room) {
          // Never more than what is left of `text`, so the last read can be short and the one
          // after it returns 0.
          std::size_t n = std::min(room.size(), text.size() - offset);
          std::copy_n(text.begin() + static_cast<std::ptrdiff_t>(offset), n, room.begin());
          offset += n;
          return n;
        },
        bufferSize);
    std::vector<std::string> got;
    std::string_view line;
    while (lines.NextLine(line)) got.emplace_back(line);
    EXPECT_EQ(got, expected) << "buffer of " << bufferSize;
  }
}

}  // namespace
}  // namespace vxf
