// The serial line between the utility and the unit, as both ways of running the unit model it:
// how long a byte takes, which rates the boot loader can lock on to, and what a byte sent at one
// rate looks like to a receiver set to another.
#pragma once

#include <cstdint>

#include "sim/SimTime.h"

namespace vxf::sim {

// One start bit, eight data bits, one stop bit, no parity.
inline constexpr int kBitsPerByte = 10;

// The rate the unit's application talks at after its restart.
inline constexpr std::uint32_t kApplicationRate = 9600;

// The time one byte occupies the line at rate (baud, > 0).
SimTime WireTime(std::uint32_t rate);

// Whether the boot loader's bit-time measurement on the handshake byte settles on this rate.
bool LoaderSupportsRate(std::uint32_t rate);

// The byte a receiver set to receiverRate reads when a byte was sent at senderRate. The receiver
// starts its clock at the start bit's falling edge and samples its eight data bits in the middle of
// its own bit cells; where a sample falls past the sender's data bits it reads the stop bit or the
// idle line (1). Equal rates give the byte unchanged; each wrong rate garbles every byte the same
// way every time.
std::uint8_t ReceivedAt(std::uint8_t sent, std::uint32_t senderRate, std::uint32_t receiverRate);

}  // namespace vxf::sim
