// Where the Intel HEX converter takes its lines from: a text file the operator chose, or the
// flash-code text the program carries for the factory path. Every line handed out is cut one
// character past the longest Intel HEX record, so that a longer line is still seen to be too long.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image/BinaryFile.h"

namespace vxf {

inline constexpr std::size_t kHexLineCapacity = 522;

class HexLineSource {
 public:
  virtual ~HexLineSource() = default;
  // The next line, valid until the next call; false at the end of the input.
  virtual bool NextLine(std::string_view& line) = 0;
};

// Splits a byte stream into text lines. A line ends at a carriage return (optionally followed by
// a line feed) or at a line feed alone, so files written by Unix tools read line by line as well.
// A 0x1A character ends the text. Characters past the capacity of a line are skipped.
class HexStreamLines : public HexLineSource {
 public:
  // Fills the given room with the next bytes of the stream; 0 at its end.
  using ReadFunction = std::function<std::size_t(std::span<std::uint8_t>)>;

  explicit HexStreamLines(ReadFunction read, std::size_t bufferSize = 64 * 1024);
  bool NextLine(std::string_view& line) override;

 private:
  bool Fill();
  bool AtEnd();

  ReadFunction read_;
  std::vector<std::uint8_t> buffer_;
  std::size_t position_ = 0, end_ = 0;
  bool streamEnded_ = false;
  char line_[kHexLineCapacity];
};

// The lines of a text file, read through a large buffer. The file is opened by the constructor
// (InOutError when it cannot be) and closed by Close or on destruction.
class HexFileLines : public HexLineSource {
 public:
  explicit HexFileLines(const std::string& path);
  bool NextLine(std::string_view& line) override { return lines_.NextLine(line); }
  void Close() { file_.Close(); }

 private:
  BinaryFile file_;
  HexStreamLines lines_;
};

// Lines held in memory, one string each. Every line taken is first shown to `onLine`, so that
// the factory path can log each flash-code line before it is acted on.
class HexTextLines : public HexLineSource {
 public:
  using LineObserver = std::function<void(std::string_view)>;

  explicit HexTextLines(std::span<const std::string> lines, LineObserver onLine = {});
  bool NextLine(std::string_view& line) override;
  // 0-based index of the next line to be taken.
  std::size_t LineIndex() const { return lineIndex_; }

 private:
  std::span<const std::string> lines_;
  LineObserver onLine_;
  std::size_t lineIndex_ = 0;
};

}  // namespace vxf
