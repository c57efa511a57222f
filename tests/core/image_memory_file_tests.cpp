// Files held in memory: the binary file, the image and the block file over bytes in memory must
// give what the same operations give on a file on disk, errors included.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "forms/Errors.h"
#include "image/BinaryFile.h"
#include "image/BlockFile.h"
#include "image/HexToImage.h"
#include "image/ImageToBlocks.h"
#include "image_test_files.h"

namespace vxf {
namespace {

using testing::ReadWholeFile;
using testing::SameBytes;
using testing::ScratchDirectory;
using testing::WriteWholeFile;

// Byte i is first + i, wrapping at 256 in uint8_t; for example Ascending(3, 0x40) is 40 41 42.
std::vector<std::uint8_t> Ascending(std::size_t size, std::uint8_t first = 0) {
  std::vector<std::uint8_t> bytes(size);
  std::iota(bytes.begin(), bytes.end(), first);
  return bytes;
}

// Everything one step of a script can see: counts, bytes read, sizes, and the error text.
struct Outcome {
  // The count a read returned, the size reported, or IsOpen after a close (0 or 1).
  std::uint64_t value = 0;
  // The whole buffer after a read, 0xEE fill included, so bytes a read should not touch are
  // compared too.
  std::vector<std::uint8_t> bytes;
  // Set only when the step threw InOutError.
  std::optional<std::string> error;
  // Compares all three members at once.
  bool operator==(const Outcome&) const = default;
};

using Step = std::function<Outcome(BinaryFile&)>;

// Turns an InOutError into an outcome, so a failing step is compared like a successful one. Other
// exceptions propagate.
Outcome Run(BinaryFile& file, const Step& step) {
  try {
    return step(file);
  } catch (const InOutError& error) {
    // Adds the error code to the text, so the in-memory file must match the disk file's code as
    // well as its message.
    return {0, {}, std::string(error.what()) + " (" + std::to_string(error.Code()) + ")"};
  }
}

Step ReadStep(std::size_t size) {
  return [size](BinaryFile& file) {
    // Prefilled with 0xEE so a short read shows how far it wrote.
    std::vector<std::uint8_t> into(size, 0xEE);
    std::size_t got = file.Read(into);
    return Outcome{got, into, std::nullopt};
  };
}

Step ReadAtStep(std::uint64_t offset, std::size_t size) {
  return [offset, size](BinaryFile& file) {
    std::vector<std::uint8_t> into(size, 0xEE);
    std::size_t got = file.ReadAt(offset, into);
    return Outcome{got, into, std::nullopt};
  };
}

Step WriteStep(std::vector<std::uint8_t> bytes) {
  return [bytes](BinaryFile& file) {
    file.Write(bytes);
    return Outcome{};
  };
}

Step WriteAtStep(std::uint64_t offset, std::vector<std::uint8_t> bytes) {
  return [offset, bytes](BinaryFile& file) {
    file.WriteAt(offset, bytes);
    return Outcome{};
  };
}

Step SeekStep(std::uint64_t offset) {
  return [offset](BinaryFile& file) {
    file.Seek(offset);
    return Outcome{};
  };
}

Step SizeStep() {
  return [](BinaryFile& file) { return Outcome{file.Size(), {}, std::nullopt}; };
}

Step CloseStep() {
  return [](BinaryFile& file) {
    file.Close();
    // Reports IsOpen right after Close, so a file still open shows as value 1.
    return Outcome{file.IsOpen(), {}, std::nullopt};
  };
}

// Runs the same steps on a file on disk and on bytes in memory, both starting from `start` and
// opened with `mode`, and expects the same outcome of every step and the same bytes at the end.
void ExpectSameAsOnDisk(const std::vector<std::uint8_t>& start, BinaryFile::Mode mode, const std::vector<Step>& steps) {
  ScratchDirectory dir;
  const std::string path = dir.File("f.bin");
  WriteWholeFile(path, start);
  // The in-memory file works on this copy, which is compared with the disk file once both are
  // closed.
  std::vector<std::uint8_t> memory = start;
  BinaryFile onDisk, inMemory;
  onDisk.Open(path, mode);
  // Opens over the vector `memory`, so its writes land in that caller-owned vector.
  inMemory.Open(memory, mode);
  EXPECT_TRUE(inMemory.IsOpen());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    Outcome disk = Run(onDisk, steps[i]);
    Outcome held = Run(inMemory, steps[i]);
    EXPECT_EQ(held.value, disk.value) << "step " << i;
    EXPECT_TRUE(SameBytes(held.bytes, disk.bytes)) << "step " << i;
    EXPECT_EQ(held.error, disk.error) << "step " << i;
  }
  onDisk.Close();
  inMemory.Close();
  // Both files must end with the same bytes, including growth and truncation.
  EXPECT_TRUE(SameBytes(memory, ReadWholeFile(path)));
}

// Worked steps: after 10 bytes are written, the position is 10 and ReadStep(4) gets 0 bytes. Seek
// 3 then reads 4 (bytes 3 to 6) and then 3 of 10 (7 to 9). WriteAt 20 of 5 bytes makes the size
// 25. ReadAt(8, 16) gets 8 9, ten zeros, 80 81 82 83. ReadAt(24, 3) gets 1 byte and ReadAt(25, 3)
// gets 0. Seek 40 and a one-byte write make the size 41.
TEST(MemoryFile, ReadsAndWritesAsAFileDoes) {
  ExpectSameAsOnDisk({}, BinaryFile::Mode::Create,
                     {SizeStep(),
                      ReadStep(4),
                      WriteStep(Ascending(10)),
                      SizeStep(),
                      ReadStep(4),
                      SeekStep(3),
                      ReadStep(4),
                      ReadStep(10),
                      ReadStep(1),
                      WriteAtStep(20, Ascending(5, 0x80)),  // past the end: zeros in between
                      SizeStep(),
                      ReadAtStep(8, 16),
                      ReadAtStep(24, 3),
                      ReadAtStep(25, 3),
                      ReadAtStep(1000, 3),
                      WriteStep(Ascending(3, 0x40)),  // at the position reads left, not at the end
                      SeekStep(40),
                      WriteStep({0x11}),
                      SizeStep(),
                      SeekStep(0),
                      ReadStep(41),
                      WriteAtStep(2, {}),
                      WriteStep({}),
                      SizeStep()});
}

// Create mode on 300 existing bytes: the first size is 0 and the read gets nothing, as on disk.
TEST(MemoryFile, CreatingEmptiesWhatWasThere) {
  ExpectSameAsOnDisk(Ascending(300), BinaryFile::Mode::Create,
                     {SizeStep(), ReadStep(8), WriteStep({1, 2}), SizeStep()});
}

// Reads work normally (ReadAt(290, 20) gets 10 bytes, Seek 299 then Read 5 gets 1), while every
// write fails with the disk file's text and code, empty writes included.
TEST(MemoryFile, ReadOnlyRefusesWritesAsAFileOpenedForReading) {
  ExpectSameAsOnDisk(Ascending(300), BinaryFile::Mode::ReadOnly,
                     {SizeStep(), ReadStep(100), ReadAtStep(290, 20), WriteStep({1}), WriteAtStep(0, {1, 2}),
                      WriteStep({}), SeekStep(299), ReadStep(5), SizeStep()});
}

// Every step after the first Close, a second Close included, must fail or succeed exactly as it
// does on a closed disk file.
TEST(MemoryFile, AClosedOneFailsAsAClosedFile) {
  ExpectSameAsOnDisk(Ascending(16), BinaryFile::Mode::ReadOnly,
                     {CloseStep(), SizeStep(), ReadStep(4), ReadAtStep(0, 4), WriteStep({1}), CloseStep()});
}

// Opening a second vector detaches the first: `first` keeps only the 3 bytes written before the
// switch, and Create emptied its original 8.
TEST(MemoryFile, ReopeningLeavesTheFormerBytesAlone) {
  std::vector<std::uint8_t> first = Ascending(8), second;
  BinaryFile file;
  file.Open(first, BinaryFile::Mode::Create);
  file.Write(Ascending(3, 0x20));
  file.Open(second, BinaryFile::Mode::Create);
  file.Write(Ascending(2, 0x30));
  file.Close();
  EXPECT_EQ(first, Ascending(3, 0x20));
  EXPECT_EQ(second, Ascending(2, 0x30));
}

// The image conversion through memory gives the same image and block file as through the disk.
TEST(MemoryFile, HexConversionGivesTheSameImageAndBlockFile) {
  // 16 bytes at 0x0000, then a segment base of 0x10000, then 4 bytes at offset 0xF0, that is
  // 0x100F0 to 0x100F3.
  const std::vector<std::string> hex = {":10000000000102030405060708090A0B0C0D0E0F78",
                                        ":020000021000EC",  // segment 1: data at 0x10000 grows the image
                                        ":0400F000DEADBEEFD4", ":00000001FF"};
  ScratchDirectory dir;
  ImageFile onDisk, inMemory;
  std::vector<std::uint8_t> image;
  CreateEmptyImage(onDisk, dir.File("image.bin"), false);
  // Erased image over a caller's vector, sized for the 64 KiB mode as CreateEmptyImage(false)
  // sizes the disk one.
  inMemory.CreateErased(image, ImageRecordsFor(false));
  // Separate line sources, since a conversion consumes the lines it reads.
  HexTextLines diskLines(hex), memoryLines(hex);
  HexConversionSummary diskSummary = ConvertHexToImage(diskLines, onDisk);
  HexConversionSummary memorySummary = ConvertHexToImage(memoryLines, inMemory);
  EXPECT_EQ(memorySummary.DataRecords, diskSummary.DataRecords);
  EXPECT_EQ(memorySummary.Lines, diskSummary.Lines);

  BlockFile diskBlocks, memoryBlocks;
  std::vector<std::uint8_t> blocks;
  diskBlocks.Create(dir.File("out.vxf"));
  memoryBlocks.Create(blocks);
  BlockFileSummary diskBlockSummary = ConvertImageToBlockFile(onDisk, diskBlocks);
  BlockFileSummary memoryBlockSummary = ConvertImageToBlockFile(inMemory, memoryBlocks);
  EXPECT_EQ(memoryBlockSummary.BlockCount, diskBlockSummary.BlockCount);
  EXPECT_EQ(memoryBlockSummary.ImageChecksumText, diskBlockSummary.ImageChecksumText);
  diskBlocks.Close();
  memoryBlocks.Close();

  // The image grew to 0x10000 + 0xF0 + 4 bytes, just past the last data byte.
  EXPECT_EQ(image.size(), 0x100F4u);
  EXPECT_TRUE(SameBytes(image, ReadWholeFile(dir.File("image.bin"))));
  EXPECT_TRUE(SameBytes(blocks, ReadWholeFile(dir.File("out.vxf"))));
}

// An image chosen in memory is read as the chosen file would be: short ones padded as erased,
// larger ones refused with the same text.
TEST(MemoryFile, ExistingImagesAreTakenAsFromAFile) {
  ScratchDirectory dir;
  // Sizes 0 and 200 are short of 64 KiB, 65536 is exact, 65537 is one byte over. Only the last may
  // fail, as checked below.
  for (std::size_t size : {std::size_t{0}, std::size_t{200}, std::size_t{65536}, std::size_t{65537}}) {
    std::vector<std::uint8_t> bytes = Ascending(size, 3);
    WriteWholeFile(dir.File("in.bin"), bytes);
    std::optional<std::string> diskError, memoryError;
    std::vector<std::uint8_t> diskOut, memoryOut;
    try {
      ImageFile image;
      image.OpenExisting(dir.File("in.bin"), kFactoryImageRecords);
      BlockFile blocks;
      blocks.Create(dir.File("out.vxf"));
      ConvertImageToBlockFile(image, blocks);
      blocks.Close();
      diskOut = ReadWholeFile(dir.File("out.vxf"));
    } catch (const InOutError& error) {
      diskError = error.what();
    }
    try {
      ImageFile image;
      image.OpenExisting(bytes, kFactoryImageRecords);
      BlockFile blocks;
      blocks.Create(memoryOut);
      ConvertImageToBlockFile(image, blocks);
      blocks.Close();
    } catch (const InOutError& error) {
      memoryError = error.what();
    }
    EXPECT_EQ(memoryError, diskError) << size;
    EXPECT_EQ(memoryError.has_value(), size > 65536) << size;
    EXPECT_TRUE(SameBytes(memoryOut, diskOut)) << size;
    // Opening the caller's bytes, even short ones, must leave them unchanged.
    EXPECT_EQ(bytes, Ascending(size, 3)) << "the chosen image was changed, size " << size;
  }
}

// A block file in memory reads back records and trailer as one on disk does.
TEST(MemoryFile, BlockFileReadsBackWhatWasWritten) {
  std::vector<std::uint8_t> bytes;
  BlockFile file;
  file.Create(bytes);
  for (std::uint32_t offset : {0x000080u, 0x3FFF80u}) {
    // Fills the block with offset >> 12 cast to a byte: 0x00 for the first record, 0xFF for the
    // second.
    std::fill(file.Buffer().Data().begin(), file.Buffer().Data().end(), static_cast<std::uint8_t>(offset >> 12));
    SealBlockRecord(file.Buffer(), offset);
    file.WriteRecord();
  }
  file.WriteTrailer("BEEF");
  // Two records counted before Close, while the trailer is already written.
  EXPECT_EQ(file.CountRecords(), 2);
  file.Close();
  // Two records plus the trailer, nothing else.
  ASSERT_EQ(bytes.size(), 2 * BlockRecord::kSize + kTrailerSize);

  bytes.pop_back();  // a short trailer is no trailer
  BlockFile reader;
  reader.Open(bytes);
  // Dropping the trailer's last byte leaves the record count unchanged.
  EXPECT_EQ(reader.CountRecords(), 2);
  ASSERT_EQ(reader.ReadNextRecord(), BlockRecord::kSize);
  EXPECT_EQ(reader.Buffer().AddressText(), "000080");
  ASSERT_EQ(reader.ReadNextRecord(), BlockRecord::kSize);
  EXPECT_EQ(reader.Buffer().AddressText(), "3FFF80");
  EXPECT_EQ(reader.Buffer().Checksum(), BlockChecksum(reader.Buffer()));
  // The cut trailer reads as no trailer rather than as an error.
  EXPECT_EQ(reader.ReadTrailer(), std::nullopt);
  // Goes back to the first record, as the next read shows.
  reader.Rewind();
  EXPECT_EQ(reader.ReadNextRecord(), BlockRecord::kSize);
  EXPECT_EQ(reader.Buffer().AddressText(), "000080");
}

}  // namespace
}  // namespace vxf
