#include "sim/Bootstrap.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <string>

#include "sim/LoaderCode.h"
#include "sim/LoaderTexts.h"

namespace vxf::sim {

namespace {

// The ROM times the line's low phase from the start bit's falling edge to the first rising edge
// and takes it for nine bit times: the start bit and the zero byte's eight data bits. Any other
// byte ends the low phase sooner, and the ROM settles on a rate too fast for its sender.
std::uint32_t MeasuredRate(std::uint8_t byte, std::uint32_t senderRate) {
  std::uint32_t lowBits = byte == 0 ? 9 : 1 + static_cast<std::uint32_t>(std::countr_zero(byte));
  return senderRate * 9 / lowBits;
}

std::string Hex2(std::uint8_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(value));
  return text;
}

}  // namespace

void Bootstrap::Reset() {
  step_ = Step::AwaitingZeroByte;
  rate_ = 0;
  code_.clear();
  frames_.Reset();
  segment_ = 0;
  framesAnswered_ = wrongAnswers_ = 0;
  ram_.Clear();
  programmer_.Reset();
}

std::uint32_t Bootstrap::Rate() const { return step_ == Step::Programmer ? programmer_.Rate() : rate_; }

void Bootstrap::Answer(std::uint8_t byte, SimTime at) {
  unit_.out.Send(std::string(1, static_cast<char>(byte)), rate_, at);
}

void Bootstrap::Take(std::uint8_t byte, std::uint32_t senderRate, SimTime at) {
  switch (step_) {
    case Step::AwaitingZeroByte: MeasureZeroByte(byte, senderRate, at); return;
    case Step::TakingLoader1:
    case Step::TakingLoader2: TakeLoaderByte(byte, at); return;
    case Step::TakingFrames: TakeFrameByte(byte, at); return;
    case Step::Programmer: programmer_.Take(byte, senderRate, at); return;
    case Step::Hung: return;
  }
}

void Bootstrap::MeasureZeroByte(std::uint8_t byte, std::uint32_t senderRate, SimTime at) {
  std::uint32_t measured = MeasuredRate(byte, senderRate);
  ++unit_.counters.zeroBytesMeasured;
  unit_.counters.bootstrapRate = measured;
  if (unit_.options.faults.bootstrap.noIdentification) {
    unit_.Log(at, "bootstrap ROM: zero byte at " + std::to_string(measured) + " baud, not answered");
    return;
  }
  rate_ = measured;
  ++unit_.counters.identifications;
  unit_.Log(at, "bootstrap ROM: zero byte at " + std::to_string(rate_) + " baud, answers " +
                    Hex2(unit_.options.identificationByte));
  Answer(unit_.options.identificationByte, at);
  step_ = Step::TakingLoader1;
  code_.clear();
}

void Bootstrap::TakeLoaderByte(std::uint8_t byte, SimTime at) {
  bool first = step_ == Step::TakingLoader1;
  std::span<const std::uint8_t> expected = first ? Loader1Code() : Loader2Code();
  code_.push_back(byte);
  if (code_.size() < expected.size()) return;
  std::uint8_t answer = first ? kLoader1Answer : kLoader2Answer;
  std::string name = first ? "Loader 1" : "Loader 2";
  auto differs = std::mismatch(code_.begin(), code_.end(), expected.begin()).first;
  if (differs != code_.end()) {
    unit_.Log(at, name + " differs from byte " + std::to_string(differs - code_.begin() + 1) + " on: the chip hangs");
    if (unit_.options.onWrongLoader == WrongLoaderReaction::WrongAnswer) Answer(static_cast<std::uint8_t>(~answer), at);
    step_ = Step::Hung;
    return;
  }
  ++unit_.counters.loadersRun;
  unit_.Log(at, name + " runs");
  Answer(answer, at);
  code_.clear();
  if (first) {
    step_ = Step::TakingLoader2;
  } else {
    StartTakingFrames(at);
  }
}

void Bootstrap::StartTakingFrames(SimTime at) {
  step_ = Step::TakingFrames;
  frames_.Reset();
  segment_ = 0;
  framesAnswered_ = wrongAnswers_ = 0;
  HangsNow(at);
}

bool Bootstrap::HangsNow(SimTime at) {
  if (unit_.options.faults.bootstrap.silentAfterFrame != framesAnswered_) return false;
  unit_.Log(at, "Loader 2 hangs after " + std::to_string(framesAnswered_) + " frames");
  step_ = Step::Hung;
  return true;
}

void Bootstrap::TakeFrameByte(std::uint8_t byte, SimTime at) {
  std::optional<BootFrame> frame = frames_.Take(byte);
  if (!frame) return;
  switch (frame->kind) {
    case BootFrame::Kind::Unknown: unit_.Log(at, "Loader 2 ignores a frame of type " + Hex2(frame->type)); return;
    case BootFrame::Kind::Segment: segment_ = frame->segment; break;
    case BootFrame::Kind::Data: ram_.Write(std::uint32_t{segment_} << 16 | frame->offset, frame->data); break;
    case BootFrame::Kind::End: break;
  }
  Answer(Acknowledgement(*frame, at), at);
  if (HangsNow(at)) return;
  if (frame->kind == BootFrame::Kind::End) StartProgrammer(at);
}

std::uint8_t Bootstrap::Acknowledgement(const BootFrame& frame, SimTime at) {
  // A resent frame cannot be told from the next by its bytes; the utility sends a frame again only
  // after a wrong answer, so the frame due is the one after those answered rightly.
  std::uint32_t number = framesAnswered_ + 1;
  const auto& bad = unit_.options.faults.bootstrap.badAcknowledgements;
  auto fault =
      std::find_if(bad.begin(), bad.end(), [number](const BadAcknowledgement& b) { return b.frame == number; });
  std::uint8_t right = frame.Acknowledgement();
  if (fault != bad.end() && wrongAnswers_ < fault->times) {
    ++wrongAnswers_;
    ++unit_.counters.framesMisanswered;
    unit_.Log(at, "frame " + std::to_string(number) + " answered wrongly (" + std::to_string(wrongAnswers_) + ")");
    // Never zero: the utility's reading of the line stops at a zero byte, so it would look like
    // no answer at all rather than a wrong one.
    return right == 0xFF ? 0xFE : static_cast<std::uint8_t>(right + 1);
  }
  ++framesAnswered_;
  wrongAnswers_ = 0;
  ++unit_.counters.framesAnswered;
  return right;
}

void Bootstrap::StartProgrammer(SimTime at) {
  std::optional<LoaderTexts> table = TextTableAt(ram_);
  std::uint32_t rate = unit_.options.faults.bootstrap.programmerRate.value_or(kProgrammerRate);
  ++unit_.counters.programmerStarts;
  unit_.Log(at, "programmer runs after " + std::to_string(framesAnswered_) + " frames (" + std::to_string(ram_.Size()) +
                    " bytes in RAM) at " + std::to_string(rate) + " baud, " +
                    (table ? "with the texts it was loaded with" : "with built-in texts: no text table in RAM"));
  programmer_.StartAtRate(rate, table ? *table : BuiltInTexts());
  step_ = Step::Programmer;
}

SimTime Bootstrap::Deadline() const { return step_ == Step::Programmer ? programmer_.Deadline() : kNever; }

void Bootstrap::OnDeadline(SimTime now) {
  if (step_ == Step::Programmer) programmer_.OnDeadline(now);
}

}  // namespace vxf::sim
