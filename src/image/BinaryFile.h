// A binary file with a unit of transfer of one byte, as the image and block files are kept.
// Every failing operation throws InOutError with the operator's text. Reads may come back short
// at the end of the file (callers decide what that means); writes never do: a write that cannot
// place every byte, a full disk among the causes, throws, so a truncated file is never taken
// for a whole one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace vxf {

class BinaryFile {
 public:
  enum class Mode {
    Create,    // create or replace, then read and write
    ReadOnly,  // an existing file
  };

  BinaryFile() = default;
  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;
  // Closes without reporting: a caller that needs to know whether the close worked calls Close.
  ~BinaryFile();

  // A file that is still open is closed first.
  void Open(const std::string& path, Mode mode);
  void Close();
  bool IsOpen() const { return descriptor_ >= 0; }

  std::uint64_t Size() const;
  void Seek(std::uint64_t offset);

  // Reads at the current position until `into` is full or the file ends; returns the count.
  std::size_t Read(std::span<std::uint8_t> into);
  // The same at `offset`, leaving the current position alone.
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into);
  // Writes every byte at the current position, or throws.
  void Write(std::span<const std::uint8_t> bytes);
  // The same at `offset`, leaving the current position alone; a file shorter than `offset`
  // grows, with zero bytes in between.
  void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);

 private:
  int descriptor_ = -1;
};

}  // namespace vxf
