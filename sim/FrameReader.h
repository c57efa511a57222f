// Loader 2's reading of the frames that follow it: a type byte, then for a data frame (0x00) the
// byte count, the address's high and low bytes and the data; for an extended-address frame (0x04)
// the segment byte; an end frame (0x01) is its type byte alone. Each is answered with the two's
// complement of the 8-bit sum of all its bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vxf::sim {

struct BootFrame {
  enum class Kind { Data, Segment, End, Unknown };
  Kind kind = Kind::Unknown;
  std::uint8_t type = 0;
  std::uint16_t offset = 0;  // data: where in the current segment the data goes
  std::uint8_t segment = 0;  // extended address: bits 16 to 23 of the addresses that follow
  std::vector<std::uint8_t> data;
  std::uint8_t sum = 0;  // of every byte of the frame, type byte included

  std::uint8_t Acknowledgement() const { return static_cast<std::uint8_t>(0x100 - sum); }
};

class FrameReader {
 public:
  // The next byte off the line; the frame, when this byte completes one. A type the loader does
  // not know is a frame of that byte alone.
  std::optional<BootFrame> Take(std::uint8_t byte);
  void Reset() { bytes_.clear(); }
  bool MidFrame() const { return !bytes_.empty(); }

 private:
  // The frame's length as far as its first bytes tell; 0 while they do not tell yet.
  std::size_t ExpectedLength() const;

  std::vector<std::uint8_t> bytes_;
};

}  // namespace vxf::sim
