/*
 * Collects bytes until the type byte, and for data frames the count byte, shows the frame
 * complete, then builds a BootFrame with its 8-bit sum and starts afresh.
 */
#include "sim/FrameReader.h"

namespace vxf::sim {

namespace {
constexpr std::uint8_t kData = 0x00, kEnd = 0x01, kSegment = 0x04;
constexpr std::size_t kDataHeader = 4;  // type, count, address high, address low
}  // namespace

std::size_t FrameReader::ExpectedLength() const {
  switch (bytes_.front()) {
    // Length stays unknown until the count arrives: a count of 3 makes a 7-byte frame, a count of
    // 0 a 4-byte frame with no data.
    case kData: return bytes_.size() < 2 ? 0 : kDataHeader + bytes_[1];
    case kSegment: return 2;
    default: return 1;  // the end frame, or a type the loader does not know
  }
}

std::optional<BootFrame> FrameReader::Take(std::uint8_t byte) {
  bytes_.push_back(byte);
  std::size_t length = ExpectedLength();
  if (length == 0 || bytes_.size() < length) return std::nullopt;

  BootFrame frame;
  frame.type = bytes_.front();
  // The sum wraps at 256: segment frame 0x04 0x01 sums to 0x05 and is answered 0xFB.
  for (std::uint8_t b : bytes_) frame.sum = static_cast<std::uint8_t>(frame.sum + b);
  switch (frame.type) {
    case kData:
      frame.kind = BootFrame::Kind::Data;
      frame.offset = static_cast<std::uint16_t>(bytes_[2] << 8 | bytes_[3]);
      frame.data.assign(bytes_.begin() + kDataHeader, bytes_.end());
      break;
    case kSegment:
      frame.kind = BootFrame::Kind::Segment;
      frame.segment = bytes_[1];
      break;
    case kEnd: frame.kind = BootFrame::Kind::End; break;
    default: frame.kind = BootFrame::Kind::Unknown; break;
  }
  bytes_.clear();
  return frame;
}

}  // namespace vxf::sim
