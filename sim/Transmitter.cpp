#include "sim/Transmitter.h"

#include "sim/LineModel.h"

namespace vxf::sim {

void Transmitter::Send(std::string_view bytes, std::uint32_t rate, SimTime now) {
  for (char c : bytes) {
    Passage passage = faults_.Pass(static_cast<std::uint8_t>(c));
    SimTime start = (lineFreeAt_ > now ? lineFreeAt_ : now) + passage.stall;
    lineFreeAt_ = start + WireTime(rate);
    // A dropped byte still takes its time on the line; the far end just never makes it out.
    if (!passage.dropped) queue_.push_back({passage.value, lineFreeAt_, rate});
  }
}

void Transmitter::TakeArrived(SimTime upTo, std::vector<TimedByte>& out) {
  while (!queue_.empty() && queue_.front().at <= upTo) {
    out.push_back(queue_.front());
    queue_.pop_front();
  }
}

void Transmitter::CutOff(SimTime now) {
  while (!queue_.empty() && queue_.back().at > now) queue_.pop_back();
  if (lineFreeAt_ > now) lineFreeAt_ = now;
}

}  // namespace vxf::sim
