// The block file, the one form in which firmware travels to the unit: 135-byte records (a
// six-character address, 128 image bytes, a checksum byte) followed by a four-character trailer,
// the checksum of the whole image. This unit holds the record layout, the record checksum and
// the file object with the one block buffer through which every record is written, read and sent.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image/BinaryFile.h"

namespace vxf {

struct BlockRecord {
  static constexpr std::size_t kSize = 135;
  static constexpr std::size_t kAddressSize = 6;
  static constexpr std::size_t kDataOffset = 6;
  static constexpr std::size_t kDataSize = 128;
  static constexpr std::size_t kChecksumOffset = 134;

  std::array<std::uint8_t, kSize> Bytes{};

  std::span<std::uint8_t, kDataSize> Data() { return std::span(Bytes).subspan<kDataOffset, kDataSize>(); }
  std::span<const std::uint8_t, kDataSize> Data() const { return std::span(Bytes).subspan<kDataOffset, kDataSize>(); }
  std::string_view AddressText() const { return {reinterpret_cast<const char*>(Bytes.data()), kAddressSize}; }
  std::uint8_t Checksum() const { return Bytes[kChecksumOffset]; }
};

inline constexpr std::size_t kTrailerSize = 4;

// Sum of record bytes 0 to 133 (address characters and data) modulo 256.
std::uint8_t BlockChecksum(const BlockRecord& record);

// Fills in the address text of `offset` (six upper-case hexadecimal digits) and the checksum
// byte of a record whose data is already in place.
void SealBlockRecord(BlockRecord& record, std::uint32_t offset);

// The number of whole records in a block file of `fileSize` bytes; the trailer never counts.
// Kept in 32 bits: a full 4 MiB image has 32768 records, one more than a signed 16-bit count holds.
std::int32_t BlockCountForSize(std::uint64_t fileSize);

class BlockFile {
 public:
  BlockFile() = default;
  BlockFile(const BlockFile&) = delete;
  BlockFile& operator=(const BlockFile&) = delete;

  // Creates (replacing) an empty block file to be written; it can be read back once written.
  // With `privately`, the file is made under a name of its own beside `path` and reaches `path`
  // only through TryPublish, so no other job reads it half-written.
  void Create(const std::string& path, bool privately = false);
  // Opens an existing block file for reading; a file that is still open is closed first.
  void Open(const std::string& path);
  // The same two over bytes held in memory instead of a file (see BinaryFile::Open).
  void Create(std::vector<std::uint8_t>& bytes);
  void Open(std::vector<std::uint8_t>& bytes);
  // Writes what is still pending, then closes.
  void Close();
  bool IsOpen() const { return file_.IsOpen(); }
  // Puts a private block file, written whole, at its path (see BinaryFile::TryPublish and
  // PrivatePath); it stays open for reading.
  bool TryPublish();
  const std::string& PrivatePath() const { return file_.PrivatePath(); }
  // Closes without reporting, drops pending writes and removes a private file never published.
  void Discard();

  // The block buffer: records are assembled here before writing, read into it, and sent from it.
  BlockRecord& Buffer() { return buffer_; }
  const BlockRecord& Buffer() const { return buffer_; }

  // The file's size in bytes.
  std::uint64_t Size();
  // The number of whole records in the file (its size divided by 135). InOutError (EFBIG) for a
  // file too large to count in 32 bits.
  std::int32_t CountRecords();
  // Back to the first record.
  void Rewind();
  // Reads the next 135 bytes into the buffer and returns how many came; bytes that did not come
  // keep their earlier contents.
  std::size_t ReadNextRecord();
  // Reads the 4 bytes after the last record into the start of the buffer. A trailer that is
  // missing or short gives no checksum at all, so it can never be compared as if it were one.
  std::optional<std::string> ReadTrailer();

  // Appends the record in the buffer. Writes are gathered and reach the disk in large pieces;
  // WriteTrailer and Close complete them, and any failure among them throws InOutError.
  void WriteRecord();
  // Stores the 4-character checksum text in the start of the buffer, appends those 4 bytes and completes
  // every pending write; the file is then positioned after the trailer.
  void WriteTrailer(std::string_view checksumText);

 private:
  void Append(std::span<const std::uint8_t> bytes);
  void WritePending();

  BinaryFile file_;
  BlockRecord buffer_;
  std::vector<std::uint8_t> pending_;
};

}  // namespace vxf
