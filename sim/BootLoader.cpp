/*
 * Runs the boot loader's dialogue as a state machine with two entry points: Take for each byte the
 * receiver reads, and OnDeadline, which the caller invokes once the time Deadline reports has
 * come. Bytes carry it from handshake to command, and the GO command starts the erase; the erase
 * then advances one sector per deadline, and each good record waits in Programming until its
 * program time passes while later bytes gather in input_. Say and Prompt send CR-ended text and
 * tell the answer clock whether an answer is awaited. Fault options replace the next block request
 * with a failure, silence or a flood.
 */
#include "sim/BootLoader.h"

#include <algorithm>
#include <cstdio>

#include "sim/LineModel.h"
#include "sim/Record.h"

namespace vxf::sim {

namespace {
constexpr std::uint8_t kHandshake = 0x55;  // "U": alternating bits, so every bit edge is a measurement
constexpr char kCR = '\r';
constexpr std::size_t kLongestCommand = 32;

// Masks to 16 bits and zero-pads to four digits: 3 gives "0003", 0x12345 gives "2345".
std::string Hex4(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value & 0xFFFF));
  return text;
}

// The closing command with its CR, built on first use and compared against the whole input.
const std::string& UploadDoneLine() {
  static const std::string line = std::string(unit_text::kUploadDone) + kCR;
  return line;
}
}  // namespace

// Clears fixedRate_ so the next handshake measures the rate again, and flooding_ so Deadline stops
// scheduling bursts.
void BootLoader::Reset() {
  texts_ = BuiltInTexts();
  fixedRate_ = false;
  step_ = Step::Handshake;
  rate_ = 0;
  line_.clear();
  input_.clear();
  receiving_ = Receiving::Collecting;
  blocksThisUpload_ = 0;
  flooding_ = false;
}

// Reset comes first because it clears fixedRate_; with fixedRate_ set, the handshake keeps this
// rate instead of the sender's.
void BootLoader::StartAtRate(std::uint32_t rate, const LoaderTexts& texts) {
  Reset();
  texts_ = texts;
  rate_ = rate;
  fixedRate_ = true;
}

// Said ends any pending wait, so a following utility byte is not timed as an answer.
void BootLoader::Say(std::string_view text, SimTime now) {
  std::string line(text);
  line += kCR;
  unit_.out.Send(line, rate_, now);
  unit_.answers.Said(unit_.out.IdleAt(now));
}

// The utility's next byte is timed from when this prompt's last byte reaches it.
void BootLoader::Prompt(std::string_view text, SimTime now) {
  std::string line(text);
  line += kCR;
  unit_.out.Send(line, rate_, now);
  unit_.answers.Prompted(unit_.out.IdleAt(now));
}

// Deadline returns floodQueuedUntil_ while flooding, so the next burst is queued just as this one
// has left.
void BootLoader::Flood(SimTime now) {
  // A few bytes at a time, the next ones queued as these have left, so the line never idles.
  constexpr int kBurst = 16;
  std::string burst(kBurst, '\0');
  for (char& byte : burst) byte = static_cast<char>(garbage_() & 0xFF);
  unit_.out.Send(burst, rate_, now);
  floodQueuedUntil_ = unit_.out.IdleAt(now);
}

void BootLoader::Take(std::uint8_t byte, std::uint32_t senderRate, SimTime at) {
  switch (step_) {
    case Step::Handshake:
      if (byte != kHandshake) return;
      if (!fixedRate_) {
        // An unsupported rate is ignored: the loader stays in Handshake and waits for another "U".
        if (!LoaderSupportsRate(senderRate)) return;
        rate_ = senderRate;
      }
      ++unit_.counters.handshakes;
      unit_.counters.handshakeRate = rate_;
      unit_.Log(at, "handshake at " + std::to_string(rate_) + " baud");
      Prompt(texts_.ready, at);
      step_ = Step::AwaitingGo;
      line_.clear();
      return;
    case Step::AwaitingGo: TakeCommandByte(byte, at); return;
    case Step::Transfer: TakeTransferByte(byte, at); return;
    case Step::Erasing:  // the erase routine does not look at the line
    case Step::Halted:
    case Step::Finished: return;
  }
}

void BootLoader::TakeCommandByte(std::uint8_t byte, SimTime at) {
  // Handshake bytes the utility sent before it saw "READY" are not part of a command.
  if (byte == kHandshake && line_.empty()) return;
  if (byte == '\n') return;
  if (byte != kCR) {
    // Over-long commands are truncated, so they never match texts_.go and get the invalid-start
    // prompt.
    if (line_.size() < kLongestCommand) line_ += static_cast<char>(byte);
    return;
  }
  std::string command;
  command.swap(line_);
  if (command == texts_.go) {
    StartErase(at);
  } else {
    unit_.Log(at, "invalid start command");
    Prompt(texts_.invalidStart, at);
  }
}

void BootLoader::StartErase(SimTime now) {
  Say(texts_.erasing, now);
  ++unit_.counters.erases;
  unit_.Log(now, "erasing");
  step_ = Step::Erasing;
  sector_ = 0;
  eraseStartedAt_ = now;
}

SimTime BootLoader::Deadline() const {
  switch (step_) {
    case Step::Erasing: {
      auto perAll = std::chrono::duration_cast<SimTime>(unit_.options.timings.erase);
      // Erase time T is spread over the sectors: sector k finishes at start + T*(k+1)/kSectors,
      // multiplied before dividing so rounding does not accumulate.
      return eraseStartedAt_ + perAll * (sector_ + 1) / Flash::kSectors;
    }
    case Step::Transfer:
      if (receiving_ == Receiving::Programming) return programmedAt_;
      // An empty receiver while collecting has no timeout; the record timeout runs from the last
      // byte only once a record has begun or bytes are being discarded.
      if (receiving_ == Receiving::Discarding || !input_.empty())
        return lastByteAt_ + std::chrono::duration_cast<SimTime>(unit_.options.timings.recordTimeout);
      return kNever;
    case Step::Halted: return flooding_ ? floodQueuedUntil_ : kNever;
    default: return kNever;
  }
}

void BootLoader::OnDeadline(SimTime now) {
  if (step_ == Step::Halted && flooding_) {
    Flood(now);
  } else if (step_ == Step::Erasing) {
    FinishSector(now);
  } else if (step_ == Step::Transfer) {
    if (receiving_ == Receiving::Programming) {
      FinishProgramming(now);
    } else {
      // The line has been quiet: whatever came in is not a whole record.
      if (receiving_ == Receiving::Collecting) unit_.Log(now, "incomplete record");
      // Also reached from Discarding once the line has been quiet for the record timeout.
      Refuse(now);
    }
  }
}

void BootLoader::FinishSector(SimTime now) {
  const FaultOptions& faults = unit_.options.faults;
  // Abandons the remaining sectors; only a new GO restarts the erase, from sector 0.
  if (faults.eraseTimeoutSector == sector_) {
    unit_.Log(now, "erase timed out");
    Say(texts_.eraseBlockTimeout + Hex4(sector_), now);
    step_ = Step::AwaitingGo;
    line_.clear();
    return;
  }
  auto error = std::find_if(faults.eraseErrors.begin(), faults.eraseErrors.end(),
                            [this](const EraseError& e) { return e.sector == sector_; });
  // An erase error leaves that sector unerased but does not stop the erase.
  if (error != faults.eraseErrors.end()) {
    unit_.Log(now, "erase error in sector " + std::to_string(sector_));
    Say(texts_.eraseError + Hex4(error->status), now);
    Say(texts_.blockBaseIndex + Hex4(sector_), now);
  } else {
    unit_.flash.EraseSector(sector_);
  }
  // One sector per call; returning lets Deadline schedule the next.
  if (++sector_ < Flash::kSectors) return;
  Say(texts_.eraseComplete, now);
  step_ = Step::Transfer;
  receiving_ = Receiving::Collecting;
  input_.clear();
  blocksThisUpload_ = 0;
  AskForNextBlock(now);
}

void BootLoader::AskForNextBlock(SimTime now) {
  const FaultOptions& faults = unit_.options.faults;
  // Compared with blocks programmed so far, so a value of 0 fires right after the erase, before
  // the first block.
  if (faults.failAfterBlocks == blocksThisUpload_) {
    unit_.Log(now, "upload failed");
    Say(texts_.uploadFailed, now);
    step_ = Step::Halted;
  } else if (faults.silentAfterBlocks == blocksThisUpload_) {
    unit_.Log(now, "falls silent");
    step_ = Step::Halted;
  } else if (faults.floodAfterBlocks == blocksThisUpload_) {
    unit_.Log(now, "floods the line with garbage");
    unit_.answers.Said(now);  // no more prompts
    step_ = Step::Halted;
    flooding_ = true;
    garbage_.seed(blocksThisUpload_ + 1);
    Flood(now);
  } else {
    Prompt(texts_.sendBlock, now);
  }
}

void BootLoader::TakeTransferByte(std::uint8_t byte, SimTime at) {
  lastByteAt_ = at;
  // Discarded bytes still move lastByteAt_, pushing the timeout back until the line falls quiet.
  if (receiving_ == Receiving::Discarding) return;
  input_.push_back(byte);
  // Bytes that come while a block is being programmed wait in the receiver.
  if (receiving_ == Receiving::Collecting) ExamineInput(at);
}

void BootLoader::ExamineInput(SimTime now) {
  const std::string& done = UploadDoneLine();
  // Only an exact match counts; longer input is taken as a record.
  if (input_.size() == done.size() && std::equal(input_.begin(), input_.end(), done.begin())) {
    input_.clear();
    ++unit_.counters.uploadsCompleted;
    unit_.Log(now, "upload done after " + std::to_string(blocksThisUpload_) + " blocks");
    unit_.out.Send(texts_.thankYou + kCR, rate_, now);
    unit_.answers.Restarting(unit_.out.IdleAt(now));
    step_ = Step::Finished;
    return;
  }
  if (input_.size() < kRecordSize) return;
  CheckedRecord record = CheckRecord(std::span<const std::uint8_t>(input_.data(), kRecordSize));
  if (record.verdict != RecordVerdict::Good) {
    unit_.Log(now, "record refused: " + std::string(VerdictName(record.verdict)));
    // Let the line fall quiet before asking again, so that the rest of a record that lost or
    // gained a byte is not taken for the start of the next.
    receiving_ = Receiving::Discarding;
    input_.clear();
    return;
  }
  pendingAddress_ = record.address;
  pendingData_.assign(record.data.begin(), record.data.end());
  // Bytes past the record stay buffered and are examined after the block is programmed and the
  // next one requested.
  input_.erase(input_.begin(), input_.begin() + kRecordSize);
  receiving_ = Receiving::Programming;
  programmedAt_ = now + std::chrono::duration_cast<SimTime>(unit_.options.timings.blockProgram);
}

void BootLoader::FinishProgramming(SimTime now) {
  unit_.flash.Program(pendingAddress_, pendingData_, unit_.options.faults.stuckFlashByte);
  ++unit_.counters.blocksWritten;
  ++blocksThisUpload_;
  receiving_ = Receiving::Collecting;
  AskForNextBlock(now);
  // Skipped when a fault has just halted the loader, leaving buffered bytes unread.
  if (step_ == Step::Transfer && !input_.empty()) ExamineInput(now);
}

void BootLoader::Refuse(SimTime now) {
  ++unit_.counters.recordsRefused;
  input_.clear();
  receiving_ = Receiving::Collecting;
  Prompt(texts_.resendBlock, now);
}

}  // namespace vxf::sim
