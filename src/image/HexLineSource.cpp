#include "image/HexLineSource.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vxf {
namespace {

constexpr std::uint8_t kCarriageReturn = 0x0D, kLineFeed = 0x0A, kEndOfText = 0x1A;

// The three line-ending characters all lie below 0x1B, so most characters leave after one test.
inline bool EndsLine(std::uint8_t c) {
  return c <= kEndOfText && (c == kCarriageReturn || c == kLineFeed || c == kEndOfText);
}

}  // namespace

HexStreamLines::HexStreamLines(ReadFunction read, std::size_t bufferSize)
    : read_(std::move(read)), buffer_(std::max<std::size_t>(bufferSize, 1)) {}

bool HexStreamLines::Fill() {
  if (position_ < end_) return true;
  if (streamEnded_) return false;
  position_ = 0;
  end_ = read_(buffer_);
  if (end_ == 0) streamEnded_ = true;
  return end_ > 0;
}

// The end of the text is the end of the stream or a 0x1A character, as a text file's end test
// has always seen it.
bool HexStreamLines::AtEnd() { return !Fill() || buffer_[position_] == kEndOfText; }

bool HexStreamLines::NextLine(std::string_view& line) {
  if (AtEnd()) return false;
  std::size_t length = 0;
  while (Fill()) {
    const std::uint8_t* start = buffer_.data() + position_;
    const std::uint8_t* stop = buffer_.data() + end_;
    const std::uint8_t* lineEnd = start;
    while (lineEnd != stop && !EndsLine(*lineEnd)) ++lineEnd;
    std::size_t run = static_cast<std::size_t>(lineEnd - start);
    std::size_t kept = std::min(run, kHexLineCapacity - length);
    std::memcpy(line_ + length, start, kept);
    length += kept;
    position_ += run;
    if (lineEnd == stop) continue;
    std::uint8_t c = *lineEnd;
    if (c == kEndOfText) break;  // left in place: the next end test sees it
    ++position_;
    if (c == kCarriageReturn && Fill() && buffer_[position_] == kLineFeed) ++position_;
    break;
  }
  line = std::string_view(line_, length);
  return true;
}

HexFileLines::HexFileLines(const std::string& path)
    : lines_([this](std::span<std::uint8_t> room) { return file_.Read(room); }) {
  file_.Open(path, BinaryFile::Mode::ReadOnly);
}

HexTextLines::HexTextLines(std::span<const std::string> lines, LineObserver onLine)
    : lines_(lines), onLine_(std::move(onLine)) {}

bool HexTextLines::NextLine(std::string_view& line) {
  // The flash-code text ends with an end record; should it ever lack one, its last line ends it.
  if (lineIndex_ >= lines_.size()) return false;
  line = std::string_view(lines_[lineIndex_]).substr(0, kHexLineCapacity);
  ++lineIndex_;
  if (onLine_) onLine_(line);
  return true;
}

}  // namespace vxf
