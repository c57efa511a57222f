// The unit's serial output: bytes leave one after another at the unit's rate and reach the far end
// when their stop bit has gone, after the outbound faults have had their way. Bytes are handed to
// whoever carries them (the virtual link, the pseudo-terminal) only once they have arrived, so a
// unit switched off mid-sentence loses the rest. Each carries the line error the far end's receiver
// will detect on it, if any.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "sim/FaultInjector.h"
#include "sim/LineErrorInjector.h"
#include "sim/SimTime.h"

namespace vxf::sim {

struct TimedByte {
  std::uint8_t value = 0;
  SimTime at{0};                       // when its last bit has arrived
  std::uint32_t rate = 0;              // the rate it was sent at; 0 for what no rate garbles (a glitch, a break)
  std::optional<LineErrorKind> error;  // what the receiver detects on it (an overrun: the byte is lost)
};

class Transmitter {
 public:
  Transmitter(const DirectionFaults& faults, const LineErrorFaults& lineErrors)
      : faults_(faults), lineErrorFaults_(lineErrors), lineErrors_(lineErrors) {}

  // Queues bytes to go out at rate, starting no earlier than now.
  void Send(std::string_view bytes, std::uint32_t rate, SimTime now);
  // The power has just come on: the line glitches, if the faults say it does.
  void PowerUpGlitch(SimTime now);
  // When the next byte arrives; kNever when nothing is on its way.
  SimTime NextArrival() const { return queue_.empty() ? kNever : queue_.front().at; }
  // When the line falls quiet after the last byte queued (now if it already has).
  SimTime IdleAt(SimTime now) const { return lineFreeAt_ > now ? lineFreeAt_ : now; }
  // Every byte that has arrived by upTo, in order.
  void TakeArrived(SimTime upTo, std::vector<TimedByte>& out);
  // Power is gone: what has not arrived by now never will.
  void CutOff(SimTime now);
  // The unit's bytes so far; a power-up glitch is not one.
  std::uint64_t Count() const { return faults_.Count(); }

 private:
  std::deque<TimedByte> queue_;
  SimTime lineFreeAt_{0};
  FaultInjector faults_;
  const LineErrorFaults& lineErrorFaults_;
  LineErrorInjector lineErrors_;
};

}  // namespace vxf::sim
