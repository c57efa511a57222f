// The unit's boot loader: measures the line rate on the "U" handshake and answers "READY", erases
// the flash on "GO", takes one 135-byte record per "SEND BLOCK" (asking again with "RESEND BLOCK"
// for a damaged or incomplete one), and answers "UPLOAD DONE" with "THANK YOU", after which the
// unit restarts into its application. The flash programmer a bootstrap loads speaks the same
// dialogue, on a line set to a fixed rate and with the texts it was loaded with.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "sim/LoaderTexts.h"
#include "sim/UnitParts.h"

namespace vxf::sim {

class BootLoader {
 public:
  enum class Step { Handshake, AwaitingGo, Erasing, Transfer, Halted, Finished };

  explicit BootLoader(UnitParts parts) : unit_(parts) {}

  // Power-up: the loader measures the rate again.
  void Reset();
  // Started as a programmer: the line is set to rate, and nothing is measured; the handshake is
  // simply a "U" as read at that rate.
  void StartAtRate(std::uint32_t rate, const LoaderTexts& texts);
  Step CurrentStep() const { return step_; }
  // The rate the loader talks at; 0 until the handshake has set it.
  std::uint32_t Rate() const { return rate_; }
  // Halted, and sending garbage at the line's full rate until the power goes.
  bool Flooding() const { return flooding_; }
  // Blocks programmed since the transfer of this upload began.
  std::uint32_t BlocksThisUpload() const { return blocksThisUpload_; }

  // A byte as the loader's receiver read it; senderRate is what the handshake measures.
  void Take(std::uint8_t byte, std::uint32_t senderRate, SimTime at);
  // When the loader next has something to do by itself; kNever when it only waits for bytes.
  SimTime Deadline() const;
  void OnDeadline(SimTime now);

 private:
  enum class Receiving { Collecting, Programming, Discarding };

  // Words that ask for nothing, and a prompt the utility answers (its answer is timed).
  void Say(std::string_view text, SimTime now);
  void Prompt(std::string_view text, SimTime now);
  void Flood(SimTime now);
  void TakeCommandByte(std::uint8_t byte, SimTime at);
  void TakeTransferByte(std::uint8_t byte, SimTime at);
  void StartErase(SimTime now);
  void FinishSector(SimTime now);
  // Looks at what has come in so far: a whole record, or the closing command.
  void ExamineInput(SimTime now);
  void FinishProgramming(SimTime now);
  void Refuse(SimTime now);
  // After the erase and after each block: the next request, or the fault that replaces it.
  void AskForNextBlock(SimTime now);

  UnitParts unit_;
  LoaderTexts texts_ = BuiltInTexts();
  Step step_ = Step::Handshake;
  std::uint32_t rate_ = 0;
  bool fixedRate_ = false;
  std::string line_;
  std::uint32_t sector_ = 0;
  SimTime eraseStartedAt_{0};
  Receiving receiving_ = Receiving::Collecting;
  std::vector<std::uint8_t> input_;
  SimTime lastByteAt_{0};
  SimTime programmedAt_{0};
  std::uint32_t pendingAddress_ = 0;
  std::vector<std::uint8_t> pendingData_;
  std::uint32_t blocksThisUpload_ = 0;
  bool flooding_ = false;
  SimTime floodQueuedUntil_{0};
  std::minstd_rand garbage_;
};

}  // namespace vxf::sim
