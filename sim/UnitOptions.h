// What a simulated unit is like: its timings, its identity, its bootstrap jumpers, and the faults
// it is told to show.
// Plain data: a test or the program fills it in, and may change it while the unit runs (the unit
// reads it as it goes, so a fault can be taken away before a second upload).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vxf::sim {

enum class ByteFaultKind { Corrupt, Drop, Delay };

// A fault on one byte of one direction. Bytes are counted from 1 over the unit's lifetime: every
// byte the utility puts on the line (also while the unit is off), every byte the unit sends.
struct ByteFault {
  std::uint64_t index = 0;
  ByteFaultKind kind = ByteFaultKind::Corrupt;
  std::uint8_t flipMask = 0x01;        // Corrupt: these bits arrive inverted
  std::chrono::milliseconds delay{0};  // Delay: the line stalls this long before the byte
};

// Random bit errors: each byte is hit with probability `rate` (a hit inverts one bit), from a
// generator started at `seed`, so a run can be repeated. Hits are kept at least `minimumGap`
// bytes apart so that each lands in a record of its own: two hits in one record can cancel out
// in the record's 8-bit sum, and that weakness of the record format is not what this fault shows.
struct LineNoise {
  double rate = 0.0;
  std::uint64_t seed = 1;
  std::uint64_t minimumGap = 135;
};

struct DirectionFaults {
  std::vector<ByteFault> bytes;
  LineNoise noise;
};

// Errors the utility's receiver detects on bytes the unit sends (a UART's framing, overrun and
// parity errors, and a break). What the utility's end makes of each:
//   Framing  the byte arrives as it was sent, with CE_FRAME
//   Parity   the byte arrives as it was sent, with CE_RXPARITY
//   Overrun  the byte is lost, with CE_OVERRUN
//   Break    a 0x00 byte arrives in the byte's place, with CE_BREAK and CE_FRAME
// A pseudo-terminal carries no error flags: there only the bytes are seen (an overrun's byte is
// missing, a break is a 0x00 byte).
enum class LineErrorKind { Framing, Overrun, Parity, Break };

// The unit's byte `index` (counted as fromUnit bytes are, from 1) meets a line error.
struct LineErrorFault {
  std::uint64_t index = 0;
  LineErrorKind kind = LineErrorKind::Framing;
};

// Each byte of the unit meets a line error with probability `rate`, of a kind drawn at random
// among framing, parity and overrun (breaks are not noise); from a generator started at `seed`,
// so a run can be repeated.
struct LineErrorNoise {
  double rate = 0.0;
  std::uint64_t seed = 1;
};

// The byte the utility receives when the unit's transmit line glitches at power-up: a short low
// pulse read as a start bit and three zero bits.
inline constexpr std::uint8_t kPowerUpGlitchByte = 0xF8;

struct LineErrorFaults {
  // A unit switched on while the port is open glitches its transmit line: the utility receives
  // one extra byte just after the power comes on, before the loader or the bootstrap ROM says
  // anything: kPowerUpGlitchByte with this error (a break: 0x00; an overrun: no byte, only the
  // error). It is not one of the unit's counted bytes. Empty: a clean power-up.
  std::optional<LineErrorKind> atPowerUp = LineErrorKind::Framing;
  std::vector<LineErrorFault> bytes;
  LineErrorNoise noise;
};

// Where the power is lost, once in the unit's life.
enum class PowerLossPoint { Erase, Transfer, Restart, Time };

// The unit goes off: its output is cut, RAM and the bootstrap's progress are lost, the flash keeps
// what was programmed or erased so far. It comes back on by itself `offFor` later, into its boot
// loader (or the bootstrap ROM with the jumpers fitted), as at any power-up; until then nobody
// switches it on (the operator stand-in waits for the power, too).
struct PowerLoss {
  PowerLossPoint point = PowerLossPoint::Transfer;
  // Erase: after an erase started (the first one); Restart: after "THANK YOU" has left the unit;
  // Time: since the unit was made (a unit that is off then loses nothing).
  std::chrono::milliseconds after{0};
  // Transfer: once this many blocks of an upload are programmed (0: as the transfer begins, after
  // the erase).
  std::uint32_t afterBlocks = 0;
  std::chrono::milliseconds offFor{3000};
};

// The utility's serial adapter is pulled out once this many blocks of an upload are programmed
// (0: as the transfer begins), and plugged back `backAfter` later (never when empty). The unit
// keeps running meanwhile; it just hears nothing, and what it sends is lost.
struct AdapterPull {
  std::uint32_t afterBlocks = 0;
  std::optional<std::chrono::milliseconds> backAfter;
};

// A sector that fails to erase: reported with the flash's status word, and left as it was.
struct EraseError {
  std::uint32_t sector = 0;
  std::uint16_t status = 0x00A0;
};

// Frame `frame` of a bootstrap (counted from 1; a frame sent again after a wrong answer is the same
// frame) is answered wrongly the first `times` times it arrives.
struct BadAcknowledgement {
  std::uint32_t frame = 1;
  std::uint32_t times = 1;
};

// Faults of the unit with its bootstrap jumpers fitted.
struct BootstrapFaults {
  bool noIdentification = false;  // the zero byte is heard but never answered
  std::vector<BadAcknowledgement> badAcknowledgements;
  // After answering this many frames Loader 2 hangs: no answer, no programmer.
  std::optional<std::uint32_t> silentAfterFrame;
  // The loaded programmer sets its line to this rate instead of 38400.
  std::optional<std::uint32_t> programmerRate;
};

struct FaultOptions {
  DirectionFaults fromUtility;  // what the utility sends, on its way to the unit
  DirectionFaults fromUnit;     // what the unit sends, on its way to the utility
  bool neverPowersUp = false;   // a dead unit: powering it up does nothing
  // After this many blocks of an upload the loader stops answering altogether.
  std::optional<std::uint32_t> silentAfterBlocks;
  // After this many blocks of an upload the loader stops answering and sends garbage instead,
  // back to back at its line's rate, until the power goes; a handshake character switches it off
  // and on (see UnitOptions::powerUpOnHandshake) only after a quiet second, as a new job's would.
  std::optional<std::uint32_t> floodAfterBlocks;
  // After this many blocks of an upload the loader answers "UPLOAD FAILED" and stops.
  std::optional<std::uint32_t> failAfterBlocks;
  std::vector<EraseError> eraseErrors;
  // Erasing this sector never finishes: the loader reports the time-out and abandons the erase.
  std::optional<std::uint32_t> eraseTimeoutSector;
  // A flash cell that does not program: it keeps what it held, so the checksums differ.
  std::optional<std::uint32_t> stuckFlashByte;
  // The application's first this many answers to the checksum query name a sum one more than its
  // flash's, as a unit still settling after its restart might; later answers are right.
  std::uint32_t wrongChecksumAnswers = 0;
  // The boot loader's faults above apply to the programmer a bootstrap loads as well, since it
  // speaks the same dialogue.
  BootstrapFaults bootstrap;
  LineErrorFaults lineErrors;
  std::optional<PowerLoss> powerLoss;      // happens once in the unit's life
  std::optional<AdapterPull> adapterPull;  // happens once in the unit's life
};

// The chip runs whatever code it is sent; loader code that is not byte for byte what it should be
// may hang without a word, or run off and send something other than the loader's answer.
enum class WrongLoaderReaction { Silent, WrongAnswer };

struct UnitTimings {
  std::chrono::milliseconds loaderStartup{20};      // power-up until the loader (or bootstrap ROM) listens
  std::chrono::milliseconds erase{3000};            // the whole flash, sector by sector
  std::chrono::microseconds blockProgram{1500};     // programming one 128-byte block
  std::chrono::milliseconds recordTimeout{250};     // quiet line that ends an incomplete record
  std::chrono::milliseconds applicationBoot{2500};  // restart until the application answers
};

struct UnitOptions {
  UnitTimings timings;
  FaultOptions faults;
  std::string address = "0000";  // the address the application answers to
  std::string softwareRelease = "VXF-4M 2.04 (B0117)";
  // Fitted, the C161 starts in its bootstrap ROM at power-up instead of the boot loader in flash.
  // Looked at only when the power comes on, as on the board.
  bool bootstrapJumpers = false;
  // What the bootstrap ROM answers to the zero byte. The utility takes 0xD5 and 0xB5; any other
  // byte is a chip it must refuse.
  std::uint8_t identificationByte = 0xD5;
  WrongLoaderReaction onWrongLoader = WrongLoaderReaction::Silent;
  // Stands in for the operator who switches the unit on when the utility asks for it: this long
  // after the utility's first byte reaches a unit that is off, it is powered up; a unit running its
  // application, or whose loader has halted, that receives the handshake character is switched off
  // and on again the same way. The stand-in also follows the utility's factory instructions: once
  // the programmer a bootstrap loaded has said "THANK YOU", the next handshake character finds the
  // jumpers taken off before the power comes back; and a zero byte after a second of quiet reaching
  // a unit in bootstrap mode that is past its wait for one (a factory job that stopped, started
  // again) gets the unit switched off and on.
  // Empty: only the caller powers the unit and fits or removes the jumpers.
  std::optional<std::chrono::milliseconds> powerUpOnHandshake;
};

}  // namespace vxf::sim
