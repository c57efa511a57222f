// The binary image of the unit's flash: byte k of the file is the byte for flash address k, and
// erased flash is 0xFF. The file stays open from its creation (or opening, for a chosen .bin)
// until the block file has been written from it.
//
// Data records are placed in a copy of the image held in memory and reach the file in one write
// when the conversion ends (Flush), also when it stops on an error, so the file ends up with the
// same bytes as if each record had been written to it in turn; this keeps a 4 MiB conversion
// well within a single tick.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "image/BinaryFile.h"

namespace vxf {

inline constexpr std::uint32_t kImageBlockSize = 128;
// Flash image sizes in 128-byte blocks: 4 MiB for a Software Upload, 64 KiB for the flash-code
// image of the factory path.
inline constexpr std::uint32_t kSoftwareImageRecords = 32768;
inline constexpr std::uint32_t kFactoryImageRecords = 512;

class ImageFile {
 public:
  ImageFile() = default;
  ImageFile(const ImageFile&) = delete;
  ImageFile& operator=(const ImageFile&) = delete;

  // Creates (replacing) `path` with `imageRecords` blocks of 0xFF, open for reading and writing.
  // With `privately`, the file is made under a name of its own beside `path` and reaches `path`
  // only through TryPublish, so no other job reads it half-written.
  void CreateErased(const std::string& path, std::uint32_t imageRecords, bool privately = false);
  // Opens an existing image (a chosen .bin) for reading as `imageRecords` blocks. Blocks past the
  // end of a shorter file read as erased flash, which the unit's flash holds there too. A file
  // larger than that is refused with InOutError (EFBIG) rather than cut: bytes past the image
  // would never reach the unit.
  void OpenExisting(const std::string& path, std::uint32_t imageRecords);
  // The same two over bytes held in memory instead of a file (see BinaryFile::Open).
  void CreateErased(std::vector<std::uint8_t>& bytes, std::uint32_t imageRecords);
  void OpenExisting(std::vector<std::uint8_t>& bytes, std::uint32_t imageRecords);
  // Writes placed bytes that have not reached the file yet, then closes it.
  void Close();
  bool IsOpen() const { return file_.IsOpen(); }
  // A private image, whole, is put at its path (see BinaryFile::TryPublish); Discard removes it.
  bool TryPublish() { return file_.TryPublish(); }
  void Discard();

  // Number of 128-byte blocks that the block file is made from.
  std::uint32_t ImageRecords() const { return imageRecords_; }

  // Places `bytes` at `address`. Like a write to the file, an address at or past the end grows
  // the image, with zero bytes between the old end and the address.
  void Write(std::uint32_t address, std::span<const std::uint8_t> bytes);
  // Writes every byte placed since the last flush into the file.
  void Flush();

  // Reads the file from `offset`; fewer bytes come back at the end of the file. Placed bytes are
  // flushed first.
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into);

 private:
  // What CreateErased and OpenExisting do once the file is open.
  void WriteErased(std::uint32_t imageRecords);
  void TakeExisting(std::uint32_t imageRecords);
  void LoadContent();

  BinaryFile file_;
  std::uint32_t imageRecords_ = 0;
  bool contentLoaded_ = false;
  std::vector<std::uint8_t> content_;
  std::size_t dirtyBegin_ = 0, dirtyEnd_ = 0;
};

}  // namespace vxf
