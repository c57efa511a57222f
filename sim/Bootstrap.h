// The unit with its bootstrap jumpers fitted. The C161's bootstrap ROM measures the line rate on a
// zero byte, answers with the chip's identification byte and runs the 32 bytes that follow:
// Loader 1, which answers 0x22 and takes the 172 bytes of Loader 2, which answers "U" and loads the
// frames that follow into RAM, acknowledging each. After the end frame the flash programmer those
// frames held runs: it sets its line to 38400 baud and speaks the boot loader's dialogue with the
// texts it finds in RAM, writing the flash. Once it has said "THANK YOU" it waits for the power to
// go: the jumpers have to come off before the unit may start from what it wrote.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/BootLoader.h"
#include "sim/FrameReader.h"
#include "sim/Ram.h"
#include "sim/UnitParts.h"

namespace vxf::sim {

// The rate the programmer's image sets its line to.
inline constexpr std::uint32_t kProgrammerRate = 38400;

class Bootstrap {
 public:
  enum class Step { AwaitingZeroByte, TakingLoader1, TakingLoader2, TakingFrames, Hung, Programmer };

  explicit Bootstrap(UnitParts parts) : unit_(parts), programmer_(parts) {}

  // Power-up with the jumpers fitted: RAM holds nothing, the ROM waits for its zero byte.
  void Reset();
  Step CurrentStep() const { return step_; }
  const BootLoader& Programmer() const { return programmer_; }
  const Ram& Memory() const { return ram_; }
  // The rate the chip's line is set to; 0 until a zero byte has set it.
  std::uint32_t Rate() const;

  // A byte as the chip's receiver read it; senderRate is what the ROM's measurement sees.
  void Take(std::uint8_t byte, std::uint32_t senderRate, SimTime at);
  // The programmer's own work (erase, programming, time-outs); kNever before it runs.
  SimTime Deadline() const;
  void OnDeadline(SimTime now);

 private:
  void MeasureZeroByte(std::uint8_t byte, std::uint32_t senderRate, SimTime at);
  void TakeLoaderByte(std::uint8_t byte, SimTime at);
  void StartTakingFrames(SimTime at);
  void TakeFrameByte(std::uint8_t byte, SimTime at);
  // The byte that answers the frame, with the frame counted; wrong when a fault says so.
  std::uint8_t Acknowledgement(const BootFrame& frame, SimTime at);
  // Loader 2 hangs once it has answered as many frames as a fault allows.
  bool HangsNow(SimTime at);
  void StartProgrammer(SimTime at);
  void Answer(std::uint8_t byte, SimTime at);

  UnitParts unit_;
  Step step_ = Step::AwaitingZeroByte;
  std::uint32_t rate_ = 0;
  std::vector<std::uint8_t> code_;  // the loader being taken, so far
  FrameReader frames_;
  std::uint8_t segment_ = 0;
  std::uint32_t framesAnswered_ = 0;  // rightly, in this bootstrap
  std::uint32_t wrongAnswers_ = 0;    // to the frame that should come next
  Ram ram_;
  BootLoader programmer_;
};

}  // namespace vxf::sim
