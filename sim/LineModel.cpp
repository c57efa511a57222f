#include "sim/LineModel.h"

#include <array>

namespace vxf::sim {

SimTime WireTime(std::uint32_t rate) { return SimTime(std::int64_t{kBitsPerByte} * 1'000'000'000 / rate); }

bool LoaderSupportsRate(std::uint32_t rate) {
  static constexpr std::array<std::uint32_t, 8> kRates = {2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200};
  for (std::uint32_t supported : kRates)
    if (supported == rate) return true;
  return false;
}

std::uint8_t ReceivedAt(std::uint8_t sent, std::uint32_t senderRate, std::uint32_t receiverRate) {
  if (senderRate == receiverRate || senderRate == 0 || receiverRate == 0) return sent;
  std::uint8_t received = 0;
  for (int bit = 0; bit < 8; ++bit) {
    // Data bit `bit` is the receiver's cell bit + 1 (cell 0 is the start bit); its middle lies at
    // (bit + 1.5) receiver cells, which is cell (2 * bit + 3) * senderRate / (2 * receiverRate)
    // of the sender.
    std::uint64_t senderCell = (2 * std::uint64_t(bit) + 3) * senderRate / (2 * std::uint64_t(receiverRate));
    bool level = senderCell == 0 ? false : senderCell <= 8 ? ((sent >> (senderCell - 1)) & 1) != 0 : true;
    if (level) received = static_cast<std::uint8_t>(received | (1u << bit));
  }
  return received;
}

}  // namespace vxf::sim
