// A binary file with a unit of transfer of one byte, as the image and block files are kept.
// Every failing operation throws InOutError with the operator's text. Reads may come back short
// at the end of the file (callers decide what that means); writes never do: a write that cannot
// place every byte, a full disk among the causes, throws, so a truncated file is never taken
// for a whole one.
//
// The same object can also stand for bytes held in memory instead of a file, so that the readers
// and writers above it can be driven without touching the disk; it then behaves as the file would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vxf {

class BinaryFile {
 public:
  enum class Mode {
    Create,    // create or replace, then read and write
    ReadOnly,  // an existing file
    Private,   // a new file of its own beside the path, read and written, put at the path by Publish
  };

  BinaryFile() = default;
  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;
  // Closes without reporting: a caller that needs to know whether the close worked calls Close.
  // A private file never published is removed.
  ~BinaryFile();

  // A file that is still open is closed first. Create never writes through a link at `path`, and
  // gives a file it makes the mode `createMode`.
  void Open(const std::string& path, Mode mode, unsigned createMode = 0644);
  // The same over `bytes`, which stand for the file's contents until it is closed and must outlive
  // that: Create empties them, reads and writes go to them, and writes to a ReadOnly one fail
  // as they would on a file opened for reading.
  void Open(std::vector<std::uint8_t>& bytes, Mode mode);
  // A private file stays where it is, closed, until Publish or Discard.
  void Close();
  bool IsOpen() const { return descriptor_ >= 0 || memory_ != nullptr; }

  // Puts a private file, written whole, at the path it was opened for, open or closed; nothing for
  // any other file. InOutError when the system refuses; the file then stays private.
  void Publish();
  // The same, but false, the file staying private, when another program holds the path open so
  // that it cannot be replaced (Windows); the job can then go on with its own file.
  bool TryPublish();
  // The private file's own name; empty once published.
  const std::string& PrivatePath() const { return privatePath_; }
  // Closes without reporting and removes a private file that was never published.
  void Discard();
  // Whether a file opened Private has not been published yet (closed or not).
  bool IsPrivate() const { return !privatePath_.empty(); }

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
  // The private file's own name, and the path Publish puts it at.
  std::string privatePath_, publishPath_;
  // Set while the object stands for bytes in memory, with the position and access of the file.
  std::vector<std::uint8_t>* memory_ = nullptr;
  std::uint64_t memoryPosition_ = 0;
  bool memoryReadOnly_ = false;
};

}  // namespace vxf
