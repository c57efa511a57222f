#include "sim/Transmitter.h"

#include "sim/LineModel.h"

namespace vxf::sim {

namespace {
// The glitch is framed as a byte this soon after the power comes on: well before the loader or the
// bootstrap ROM can say anything, since both first wait for the utility.
constexpr SimTime kGlitchAfterPowerUp = std::chrono::microseconds(100);
}  // namespace

void Transmitter::Send(std::string_view bytes, std::uint32_t rate, SimTime now) {
  for (char c : bytes) {
    Passage passage = faults_.Pass(static_cast<std::uint8_t>(c));
    std::optional<LineErrorKind> error = lineErrors_.On(faults_.Count());
    SimTime start = (lineFreeAt_ > now ? lineFreeAt_ : now) + passage.stall;
    lineFreeAt_ = start + WireTime(rate);
    // A dropped byte still takes its time on the line; the far end just never makes it out.
    if (passage.dropped) continue;
    if (error == LineErrorKind::Break)
      queue_.push_back({0x00, lineFreeAt_, 0, error});  // the line held low for the byte's time
    else
      queue_.push_back({passage.value, lineFreeAt_, rate, error});
  }
}

void Transmitter::PowerUpGlitch(SimTime now) {
  const std::optional<LineErrorKind>& kind = lineErrorFaults_.atPowerUp;
  if (!kind) return;
  SimTime at = (lineFreeAt_ > now ? lineFreeAt_ : now) + kGlitchAfterPowerUp;
  lineFreeAt_ = at;
  queue_.push_back({*kind == LineErrorKind::Break ? std::uint8_t{0x00} : kPowerUpGlitchByte, at, 0, kind});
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
