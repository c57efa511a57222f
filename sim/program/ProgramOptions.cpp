/*
 * Turns command-line words into ProgramOptions. Flags without a value set fields directly. Options
 * that take a value are looked up in a table of handlers, and each handler parses its value with
 * helpers that throw std::invalid_argument naming the option. Parsing starts from defaults such as
 * a 500 ms power-on delay. A later occurrence of a single-valued option overwrites an earlier one,
 * and repeatable options append. ProgramUsage returns the help text.
 */
#include "sim/program/ProgramOptions.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>

namespace vxf::sim {

namespace {

// std::stoull in base 0 also reads a leading 0 as octal, so "010" gives 8. The used == 0 test
// comes first so that text.front() is never read on an empty string. Trailing text is rejected:
// "12ms" uses 2 of 4 characters. A value out of range makes stoull throw, which is reported as not
// a number. The '-' check matters because stoull accepts "-1" and wraps it.
std::uint64_t Number(const std::string& option, const std::string& text) {
  // Base 0: addresses are easier to give in hexadecimal (0x1200), counts in decimal.
  std::size_t used = 0;
  unsigned long long value = 0;
  try {
    value = std::stoull(text, &used, 0);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size() || text.front() == '-')
    throw std::invalid_argument(option + ": '" + text + "' is not a number");
  return value;
}

std::uint32_t Number32(const std::string& option, const std::string& text) {
  std::uint64_t value = Number(option, text);
  // For example, 4294967296 parses in Number but is rejected here.
  if (value > UINT32_MAX) throw std::invalid_argument(option + ": " + text + " is too large");
  return static_cast<std::uint32_t>(value);
}

std::uint8_t HexByte(const std::string& option, const std::string& text) {
  // Hexadecimal whether or not it says so: the chip's bytes are always written that way.
  std::size_t used = 0;
  unsigned long value = 0;
  try {
    // Base 16 takes "D5" as 213 and also accepts a "0x" prefix. "100" parses as 256 and is
    // rejected by the 0xFF limit.
    value = std::stoul(text, &used, 16);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size() || text.front() == '-' || value > 0xFF)
    throw std::invalid_argument(option + ": '" + text + "' is not a byte in hexadecimal (00 to FF)");
  return static_cast<std::uint8_t>(value);
}

// "A:B" into A and B; B may be absent when `secondOptional` is set. form is what the option takes.
std::pair<std::string, std::optional<std::string>> Split(const std::string& option, const std::string& text,
                                                         bool secondOptional, const char* form = "N:MS") {
  // Splits only at the first colon, so "5:3:2" gives "5" and "3:2". PowerLossAt relies on this to
  // split again. Empty halves reach Number, which rejects them.
  std::size_t colon = text.find(':');
  if (colon == std::string::npos) {
    if (!secondOptional) throw std::invalid_argument(option + ": expected " + form + ", got '" + text + "'");
    return {text, std::nullopt};
  }
  return {text.substr(0, colon), text.substr(colon + 1)};
}

ByteFault CorruptFault(const std::string& option, const std::string& value) {
  auto [index, mask] = Split(option, value, true);
  // The default mask 0x01 flips the lowest bit. For example, "7:0x80" flips the top bit of byte 7.
  ByteFault fault{Number(option, index), ByteFaultKind::Corrupt, 0x01, {}};
  if (mask) {
    std::uint64_t bits = Number(option, *mask);
    if (bits == 0 || bits > 0xFF) throw std::invalid_argument(option + ": the mask must be 1 to 0xFF");
    fault.flipMask = static_cast<std::uint8_t>(bits);
  }
  return fault;
}

ByteFault DelayFault(const std::string& option, const std::string& value) {
  auto [index, ms] = Split(option, value, false);
  // Dereferencing ms is sound because Split throws when the colon is missing and the second part
  // is not optional.
  return {Number(option, index), ByteFaultKind::Delay, 0x01, std::chrono::milliseconds(Number(option, *ms))};
}

BadAcknowledgement BadAck(const std::string& option, const std::string& value) {
  auto [frame, times] = Split(option, value, true);
  // "3" answers frame 3 wrongly once, and "3:2" does so twice.
  BadAcknowledgement bad{Number32(option, frame), 1};
  if (bad.frame == 0) throw std::invalid_argument(option + ": frames are counted from 1");
  if (times) bad.times = Number32(option, *times);
  return bad;
}

WrongLoaderReaction LoaderReaction(const std::string& option, const std::string& value) {
  if (value == "silent") return WrongLoaderReaction::Silent;
  if (value == "answer") return WrongLoaderReaction::WrongAnswer;
  throw std::invalid_argument(option + ": expected 'silent' or 'answer', got '" + value + "'");
}

LineNoise Noise(const std::string& option, const std::string& value) {
  auto [percent, seed] = Split(option, value, true);
  LineNoise noise;
  try {
    std::size_t used = 0;
    // Dividing by 100 stores a fraction, so "2.5" becomes 0.025. The invalid_argument thrown for
    // trailing text is caught below too, so both failures give the same message.
    noise.rate = std::stod(percent, &used) / 100.0;
    if (used != percent.size()) throw std::invalid_argument(percent);
  } catch (const std::exception&) {
    throw std::invalid_argument(option + ": '" + percent + "' is not a percentage");
  }
  // "nan" compares false both ways and would pass the range below; "inf" is no share of bytes.
  if (!std::isfinite(noise.rate))
    throw std::invalid_argument(option + ": '" + percent + "' is not a percentage: give a number from 0 to 100");
  if (noise.rate < 0 || noise.rate > 1) throw std::invalid_argument(option + ": the percentage must be 0 to 100");
  // Without a seed, noise.seed keeps LineNoise's own default.
  if (seed) noise.seed = Number(option, *seed);
  return noise;
}

LineErrorKind LineErrorKindOf(const std::string& option, const std::string& text) {
  // Only these exact lowercase words are accepted.
  if (text == "framing") return LineErrorKind::Framing;
  if (text == "overrun") return LineErrorKind::Overrun;
  if (text == "parity") return LineErrorKind::Parity;
  if (text == "break") return LineErrorKind::Break;
  throw std::invalid_argument(option + ": expected framing, overrun, parity or break, got '" + text + "'");
}

LineErrorFault LineError(const std::string& option, const std::string& value) {
  auto [index, kind] = Split(option, value, false, "N:KIND");
  // Brace initialisation evaluates left to right, so "0:foo" reports the unknown kind before the
  // zero index.
  LineErrorFault fault{Number(option, index), LineErrorKindOf(option, *kind)};
  if (fault.index == 0) throw std::invalid_argument(option + ": bytes are counted from 1");
  return fault;
}

PowerLoss PowerLossAt(const std::string& option, const std::string& value) {
  const char* form = "POINT:VALUE[:OFFMS]";
  // Splitting twice turns "transfer:40:5000" into "transfer", then "40" and "5000". The point is
  // required; the off time is not.
  auto [point, rest] = Split(option, value, false, form);
  auto [amount, offFor] = Split(option, *rest, true, form);
  PowerLoss loss;
  if (point == "transfer") {
    loss.point = PowerLossPoint::Transfer;
    // Transfer counts blocks, checked to 32 bits, while the other points take milliseconds.
    loss.afterBlocks = Number32(option, amount);
  } else {
    if (point == "erase")
      loss.point = PowerLossPoint::Erase;
    else if (point == "restart")
      loss.point = PowerLossPoint::Restart;
    else if (point == "time")
      loss.point = PowerLossPoint::Time;
    else
      throw std::invalid_argument(option + ": expected erase, transfer, restart or time, got '" + point + "'");
    loss.after = std::chrono::milliseconds(Number(option, amount));
  }
  // Without an off time, loss.offFor is left as PowerLoss sets it.
  if (offFor) loss.offFor = std::chrono::milliseconds(Number(option, *offFor));
  return loss;
}

AdapterPull PullAdapter(const std::string& option, const std::string& value) {
  auto [blocks, back] = Split(option, value, true, "BLOCKS[:BACKMS]");
  // "12" pulls the adapter after 12 blocks and never brings it back; "12:2000" brings it back 2 s
  // later.
  AdapterPull pull{Number32(option, blocks), std::nullopt};
  if (back) pull.backAfter = std::chrono::milliseconds(Number(option, *back));
  return pull;
}

}  // namespace

ProgramOptions ParseProgramOptions(const std::vector<std::string>& arguments) {
  ProgramOptions options;
  UnitOptions& unit = options.unit;
  FaultOptions& faults = unit.faults;
  // Set before parsing, so order matters: "--manual-power --power-on-delay 100" ends with a 100 ms
  // delay, while the reverse order ends with none.
  unit.powerUpOnHandshake = std::chrono::milliseconds(500);
  using Handler = std::function<void(const std::string& option, const std::string& value)>;
  // Builds a handler holding a reference to the field. That reference stays valid because the
  // field belongs to options, which outlives the map.
  auto ms = [](std::chrono::milliseconds& field) {
    return [&field](const std::string& o, const std::string& v) { field = std::chrono::milliseconds(Number(o, v)); };
  };
  // Each handler gets the option's name for its error messages and the word that follows it.
  const std::map<std::string, Handler> withValue = {
      {"--link", [&](auto&, auto& v) { options.linkPath = v; }},
      {"--flash-in", [&](auto&, auto& v) { options.flashIn = v; }},
      {"--flash-out", [&](auto&, auto& v) { options.flashOut = v; }},
      {"--report", [&](auto&, auto& v) { options.report = v; }},
      {"--power-on-delay",
       [&](auto& o, auto& v) { unit.powerUpOnHandshake = std::chrono::milliseconds(Number(o, v)); }},
      {"--startup-ms", ms(unit.timings.loaderStartup)},
      {"--erase-ms", ms(unit.timings.erase)},
      {"--program-us", [&](auto& o, auto& v) { unit.timings.blockProgram = std::chrono::microseconds(Number(o, v)); }},
      {"--record-timeout-ms", ms(unit.timings.recordTimeout)},
      {"--boot-ms", ms(unit.timings.applicationBoot)},
      {"--release", [&](auto&, auto& v) { unit.softwareRelease = v; }},
      {"--address", [&](auto&, auto& v) { unit.address = v; }},
      {"--corrupt-in", [&](auto& o, auto& v) { faults.fromUtility.bytes.push_back(CorruptFault(o, v)); }},
      {"--corrupt-out", [&](auto& o, auto& v) { faults.fromUnit.bytes.push_back(CorruptFault(o, v)); }},
      {"--drop-in",
       [&](auto& o, auto& v) {
         // Only the index comes from the value; the fault takes the 0x01 mask and no delay.
         faults.fromUtility.bytes.push_back({Number(o, v), ByteFaultKind::Drop, 0x01, {}});
       }},
      {"--drop-out",
       [&](auto& o, auto& v) {
         faults.fromUnit.bytes.push_back({Number(o, v), ByteFaultKind::Drop, 0x01, {}});
       }},
      {"--delay-in", [&](auto& o, auto& v) { faults.fromUtility.bytes.push_back(DelayFault(o, v)); }},
      {"--delay-out", [&](auto& o, auto& v) { faults.fromUnit.bytes.push_back(DelayFault(o, v)); }},
      {"--noise-in", [&](auto& o, auto& v) { faults.fromUtility.noise = Noise(o, v); }},
      {"--noise-out", [&](auto& o, auto& v) { faults.fromUnit.noise = Noise(o, v); }},
      {"--silent-after", [&](auto& o, auto& v) { faults.silentAfterBlocks = Number32(o, v); }},
      {"--fail-after", [&](auto& o, auto& v) { faults.failAfterBlocks = Number32(o, v); }},
      {"--flood-after", [&](auto& o, auto& v) { faults.floodAfterBlocks = Number32(o, v); }},
      {"--erase-error",
       [&](auto& o, auto& v) {
         auto [sector, status] = Split(o, v, true);
         // The status defaults to 0x00A0 when absent. A given status keeps only its low 16 bits,
         // so "3:0x123456" stores 0x3456.
         EraseError error{Number32(o, sector), 0x00A0};
         if (status) error.status = static_cast<std::uint16_t>(Number32(o, *status) & 0xFFFF);
         faults.eraseErrors.push_back(error);
       }},
      {"--erase-timeout", [&](auto& o, auto& v) { faults.eraseTimeoutSector = Number32(o, v); }},
      {"--stuck-byte", [&](auto& o, auto& v) { faults.stuckFlashByte = Number32(o, v); }},
      {"--wrong-checksum", [&](auto& o, auto& v) { faults.wrongChecksumAnswers = Number32(o, v); }},
      {"--id-byte", [&](auto& o, auto& v) { unit.identificationByte = HexByte(o, v); }},
      {"--wrong-loader", [&](auto& o, auto& v) { unit.onWrongLoader = LoaderReaction(o, v); }},
      {"--bad-ack", [&](auto& o, auto& v) { faults.bootstrap.badAcknowledgements.push_back(BadAck(o, v)); }},
      {"--silent-after-frame", [&](auto& o, auto& v) { faults.bootstrap.silentAfterFrame = Number32(o, v); }},
      {"--line-error", [&](auto& o, auto& v) { faults.lineErrors.bytes.push_back(LineError(o, v)); }},
      {"--line-noise",
       [&](auto& o, auto& v) {
         LineNoise noise = Noise(o, v);
         // Reuses Noise's parsing and copies the rate and seed into the line-error settings.
         faults.lineErrors.noise = {noise.rate, noise.seed};
       }},
      {"--power-up-glitch", [&](auto& o, auto& v) { faults.lineErrors.atPowerUp = LineErrorKindOf(o, v); }},
      {"--power-loss", [&](auto& o, auto& v) { faults.powerLoss = PowerLossAt(o, v); }},
      {"--pull-adapter", [&](auto& o, auto& v) { faults.adapterPull = PullAdapter(o, v); }},
      {"--programmer-rate",
       [&](auto& o, auto& v) {
         std::uint32_t rate = Number32(o, v);
         // Zero would leave the line with no rate, so it is refused here.
         if (rate == 0) throw std::invalid_argument(o + ": a line needs a rate above 0");
         faults.bootstrap.programmerRate = rate;
       }},
  };
  // A value option always takes the next word, even one starting with "--": "--report --quiet"
  // names the report file "--quiet".
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument == "--powered") {
      options.poweredAtStart = true;
    } else if (argument == "--never-power") {
      faults.neverPowersUp = true;
    } else if (argument == "--manual-power") {
      unit.powerUpOnHandshake.reset();
    } else if (argument == "--jumpers") {
      unit.bootstrapJumpers = true;
    } else if (argument == "--no-id") {
      faults.bootstrap.noIdentification = true;
    } else if (argument == "--clean-power-up") {
      faults.lineErrors.atPowerUp.reset();
    } else if (argument == "--quiet") {
      options.quiet = true;
    } else if (auto handler = withValue.find(argument); handler != withValue.end()) {
      // A value option as the last word has nothing to take.
      if (i + 1 >= arguments.size()) throw std::invalid_argument(argument + " needs a value");
      // The pre-increment also skips the value, so it is not read as an option.
      handler->second(argument, arguments[++i]);
    } else {
      // Any word not in either list is refused, including words that are not options.
      throw std::invalid_argument("unknown option '" + argument + "' (see --help)");
    }
  }
  // --help and --version are only recorded, and parsing carries on, so a later bad option still
  // throws.
  return options;
}

std::string ProgramUsage() {
  return R"(Usage: vxfflash-unit [options]
A simulated flash-upload unit on a pseudo-terminal. Prints the terminal's path on the first line
of its output and serves until interrupted (Ctrl-C, SIGTERM). Point the utility's port map at
that path (or at the --link path), e.g. COM1=/tmp/vxf-unit.

Port and flash:
  --link PATH              also make PATH a symbolic link to the terminal
  --flash-in FILE          the flash holds this image at the start (from address 0)
  --flash-out FILE         write the 4 MiB flash to FILE after each upload and at the end
  --quiet                  do not log what the unit does on standard error
  --report FILE            add a line to FILE for each job (from the first byte after the unit
                           is switched on to the last word before it is switched off again, or
                           the program ends): the prompts the utility answered, how long the
                           unit waited for those answers in all and at most, the job's time,
                           the restart after "THANK YOU" (left out of both) and the share
Power (the unit starts switched off):
  --power-on-delay MS      switch the unit on MS after the utility first sends to it, and
                           off and on again when the utility starts a new upload while the
                           application runs, as an operator would (default 500); with
                           --jumpers also when a stopped factory job is started again
  --manual-power           nobody switches the unit on or off, nor takes its jumpers off
                           (use with --powered)
  --powered                switch the unit on at once (its power-up glitch reaches nobody)
  --never-power            the unit never comes on
Factory bootstrap:
  --jumpers                the bootstrap jumpers are fitted: at power-up the chip's bootstrap
                           ROM waits for the zero byte of a Factory Bootstrap Upload, takes the
                           two loaders and the frames, and runs the programmer they held at
                           38400 baud; after its "THANK YOU" the operator (see --power-on-delay)
                           takes the jumpers off and switches off and on when the next upload
                           starts, so a Software Upload finds the boot loader it wrote
  --id-byte HEX            the identification byte the ROM answers with (default D5; the
                           utility also takes B5, and refuses any other)
  --no-id                  the ROM hears the zero byte but never answers it
  --wrong-loader silent|answer
                           loader code that is not byte for byte right hangs the chip without
                           a word (default), or with a wrong answer (the loader's answer inverted)
  --bad-ack N[:K]          answer frame N (counted from 1) wrongly the first K times it arrives
                           (default 1); repeatable
  --silent-after-frame N   answer N frames, then hang (no programmer)
  --programmer-rate R      the programmer sets its line to R baud instead of 38400
  The boot loader's faults (--silent-after, --fail-after, the erase faults, --stuck-byte) apply
  to the programmer's upload as well.
Timings:
  --startup-ms MS          power-up until the boot loader or bootstrap ROM listens (default 20)
  --erase-ms MS            erasing the whole flash (default 3000)
  --program-us US          programming one 128-byte block (default 1500)
  --record-timeout-ms MS   quiet line that ends an incomplete record (default 250)
  --boot-ms MS             restart until the application answers (default 2500)
  --release TEXT           the software release the application reports
  --address TEXT           the address the application answers to (default 0000)
Faults (bytes are counted from 1; "in" is what the utility sends, "out" what the unit sends):
  --corrupt-in N[:MASK]    invert the MASK bits (default 1) of byte N; likewise --corrupt-out
  --drop-in N              lose byte N; likewise --drop-out
  --delay-in N:MS          stall the line MS before byte N; likewise --delay-out
  --noise-in PCT[:SEED]    invert one bit of PCT percent of the bytes; likewise --noise-out
  --silent-after N         stop answering after N blocks
  --fail-after N           answer "UPLOAD FAILED" after N blocks
  --flood-after N          after N blocks send garbage at the line's full rate instead of
                           answering, until switched off (a handshake after a quiet second)
  --erase-error S[:STATUS] sector S (0-63) fails to erase (repeatable)
  --erase-timeout S        erasing sector S times out
  --stuck-byte ADDRESS     the flash byte at ADDRESS does not program
  --wrong-checksum N       the application's first N answers to the checksum query are wrong
                           (the flash's sum plus one)
Line errors (on what the unit sends; detected by the utility's receiver):
  --line-error N:KIND      the unit's byte N meets a KIND error (repeatable): framing or parity
                           (the byte arrives, flagged), overrun (the byte is lost, flagged), break
                           (a 0x00 byte arrives in its place, flagged as a break and a framing
                           error)
  --line-noise PCT[:SEED]  PCT percent of the unit's bytes meet a random framing, parity or
                           overrun error
  --power-up-glitch KIND   the error of the glitch on the unit's line as its power comes on: an
                           extra byte F8 (a break: 00; an overrun: no byte) that the utility
                           receives before the unit says anything (default framing)
  --clean-power-up         no glitch at power-up
  A pseudo-terminal carries no error flags, so here only the bytes show: a glitch or a break is
  a byte more (F8 or 00), an overrun a byte missing; framing and parity errors go unseen. Inside
  vxfflash-cli --simulate the utility's end sees the flags as well.
Power and adapter faults (each happens once):
  --power-loss POINT:VALUE[:OFFMS]
                           the power fails, and comes back by itself OFFMS later (default
                           3000): erase:MS after the erase started, transfer:N once N blocks of
                           the upload are programmed, restart:MS after "THANK YOU", time:MS
                           after the start; the flash keeps what was programmed or erased
  --pull-adapter N[:BACKMS]
                           once N blocks of the upload are programmed, the utility's serial
                           adapter is pulled out: the terminal goes away (with the --link), and
                           BACKMS later (never without) a new one takes its place, its path on
                           a new line of the output and at the --link path
  --help                   this text
  --version                the program's name and version
)";
}

}  // namespace vxf::sim
