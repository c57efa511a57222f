// The command line of vxfflash-unit.
#include <gtest/gtest.h>

#include <functional>

#include "sim/program/ProgramOptions.h"

namespace vxf::sim::testing {
namespace {

using std::chrono::milliseconds;

// Each case hands one argument list to ParseProgramOptions and checks a predicate on what it
// returns. The empty list comes three times, each pinning a different group of defaults, such as a
// power-up 500 ms after the handshake, identification byte 0xD5 and a framing glitch at power-up.
TEST(ProgramOptionsTest, OptionsSetTheUnit) {
  struct Case {
    std::vector<std::string> arguments;
    // The predicate returns false when any field differs, so a failing case is known only by its
    // trace, not by which field was wrong.
    std::function<bool(const ProgramOptions&)> holds;
  };
  const Case cases[] = {
      {{}, [](auto& o) { return o.unit.powerUpOnHandshake == milliseconds(500) && !o.poweredAtStart && !o.help; }},
      {{"--link", "/tmp/u", "--flash-out", "f.bin", "--flash-in", "g.bin", "--report", "r.txt"},
       [](auto& o) {
         return o.linkPath == "/tmp/u" && o.flashOut == "f.bin" && o.flashIn == "g.bin" && o.report == "r.txt";
       }},
      {{"--power-on-delay", "0"}, [](auto& o) { return o.unit.powerUpOnHandshake == milliseconds(0); }},
      {{"--manual-power", "--powered"}, [](auto& o) { return !o.unit.powerUpOnHandshake && o.poweredAtStart; }},
      {{"--never-power"}, [](auto& o) { return o.unit.faults.neverPowersUp; }},
      {{"--erase-ms", "4500", "--boot-ms", "100", "--program-us", "900", "--record-timeout-ms", "80", "--startup-ms",
        "5"},
       [](auto& o) {
         // Timing options are whole numbers in the unit their name carries: --program-us 900
         // becomes 900 microseconds, and the others are milliseconds.
         const UnitTimings& t = o.unit.timings;
         return t.erase == milliseconds(4500) && t.applicationBoot == milliseconds(100) &&
                t.blockProgram == std::chrono::microseconds(900) && t.recordTimeout == milliseconds(80) &&
                t.loaderStartup == milliseconds(5);
       }},
      {{"--corrupt-in", "12:0x81", "--drop-in", "13", "--delay-out", "4:250", "--corrupt-out", "7"},
       [](auto& o) {
         // Options ending in -in fill the faults on bytes from the utility, and those ending in
         // -out fill the faults on bytes from the unit, each list in command-line order.
         const auto& in = o.unit.faults.fromUtility.bytes;
         const auto& out = o.unit.faults.fromUnit.bytes;
         // "12:0x81" gives a corruption at byte 12 with that flip mask, "13" a drop and "4:250" a
         // 250 ms delay. A bare "7" for --corrupt-out gives a corruption whose mask defaults to
         // 0x01.
         return in.size() == 2 && in[0].index == 12 && in[0].kind == ByteFaultKind::Corrupt && in[0].flipMask == 0x81 &&
                in[1].index == 13 && in[1].kind == ByteFaultKind::Drop && out.size() == 2 &&
                out[0].kind == ByteFaultKind::Delay && out[0].delay == milliseconds(250) && out[1].flipMask == 0x01;
       }},
      {{"--noise-in", "1.5:42", "--noise-out", "2"},
       [](auto& o) {
         // Noise is given in percent and stored as a fraction, so 1.5 becomes 0.015 and 2 becomes
         // 0.02. The part after the colon is the seed.
         return o.unit.faults.fromUtility.noise.rate == 0.015 && o.unit.faults.fromUtility.noise.seed == 42 &&
                o.unit.faults.fromUnit.noise.rate == 0.02;
       }},
      {{"--silent-after", "10", "--fail-after", "0x20", "--erase-timeout", "7", "--stuck-byte", "0x1205",
        "--wrong-checksum", "2"},
       [](auto& o) {
         const FaultOptions& f = o.unit.faults;
         // Counts accept a 0x prefix, so 0x20 reads as 32, and the stuck byte 0x1205 keeps its
         // full value. Options left out, like --flood-after here, stay unset.
         return f.silentAfterBlocks == 10u && f.failAfterBlocks == 32u && f.eraseTimeoutSector == 7u &&
                f.stuckFlashByte == 0x1205u && f.wrongChecksumAnswers == 2u && !f.floodAfterBlocks;
       }},
      {{"--flood-after", "12"}, [](auto& o) { return o.unit.faults.floodAfterBlocks == 12u; }},
      {{"--erase-error", "5", "--erase-error", "9:0x80"},
       [](auto& o) {
         const auto& e = o.unit.faults.eraseErrors;
         // The option may repeat, and each use adds an entry. Without a status after a colon, the
         // status is 0xA0.
         return e.size() == 2 && e[0].sector == 5 && e[0].status == 0xA0 && e[1].sector == 9 && e[1].status == 0x80;
       }},
      {{"--jumpers", "--id-byte", "B5", "--wrong-loader", "answer"},
       [](auto& o) {
         // The identification byte is read as hexadecimal with or without 0x, so B5 is 0xB5.
         // "answer" selects WrongAnswer.
         return o.unit.bootstrapJumpers && o.unit.identificationByte == 0xB5 &&
                o.unit.onWrongLoader == WrongLoaderReaction::WrongAnswer && !o.unit.faults.bootstrap.noIdentification;
       }},
      {{},
       [](auto& o) {
         // With no options there are no jumpers, the byte is 0xD5, a wrong loader meets silence
         // and no programmer rate is set.
         return !o.unit.bootstrapJumpers && o.unit.identificationByte == 0xD5 &&
                o.unit.onWrongLoader == WrongLoaderReaction::Silent && !o.unit.faults.bootstrap.programmerRate;
       }},
      {{"--no-id", "--id-byte", "0x5a", "--wrong-loader", "silent"},
       [](auto& o) {
         // --no-id only sets the bootstrap fault; --id-byte is still stored beside it.
         return o.unit.faults.bootstrap.noIdentification && o.unit.identificationByte == 0x5A &&
                o.unit.onWrongLoader == WrongLoaderReaction::Silent;
       }},
      {{"--bad-ack", "3:5", "--bad-ack", "7", "--silent-after-frame", "40", "--programmer-rate", "19200"},
       [](auto& o) {
         const BootstrapFaults& b = o.unit.faults.bootstrap;
         // A bare frame number means one bad acknowledgement, so "7" gives times 1, while "3:5"
         // gives five at frame 3.
         return b.badAcknowledgements.size() == 2 && b.badAcknowledgements[0].frame == 3 &&
                b.badAcknowledgements[0].times == 5 && b.badAcknowledgements[1].frame == 7 &&
                b.badAcknowledgements[1].times == 1 && b.silentAfterFrame == 40u && b.programmerRate == 19200u;
       }},
      {{},
       [](auto& o) {
         const LineErrorFaults& l = o.unit.faults.lineErrors;
         // By default the line carries a framing error at power-up and nothing else: no byte
         // errors, zero noise, no power loss and no adapter pull.
         return l.atPowerUp == LineErrorKind::Framing && l.bytes.empty() && l.noise.rate == 0.0 &&
                !o.unit.faults.powerLoss && !o.unit.faults.adapterPull;
       }},
      {{"--line-error", "7:framing", "--line-error", "9:overrun", "--line-error", "10:parity", "--line-error",
        "0x20:break", "--line-noise", "0.5:3"},
       [](auto& o) {
         const LineErrorFaults& l = o.unit.faults.lineErrors;
         auto is = [&](std::size_t i, std::uint64_t index, LineErrorKind kind) {
           return l.bytes[i].index == index && l.bytes[i].kind == kind;
         };
         // Index 0x20 reads as 32, and line noise of 0.5 percent is stored as 0.005 with seed 3.
         return l.bytes.size() == 4 && is(0, 7, LineErrorKind::Framing) && is(1, 9, LineErrorKind::Overrun) &&
                is(2, 10, LineErrorKind::Parity) && is(3, 32, LineErrorKind::Break) && l.noise.rate == 0.005 &&
                l.noise.seed == 3;
       }},
      {{"--clean-power-up"}, [](auto& o) { return !o.unit.faults.lineErrors.atPowerUp; }},
      {{"--clean-power-up", "--power-up-glitch", "break"},
       [](auto& o) { return o.unit.faults.lineErrors.atPowerUp == LineErrorKind::Break; }},
      {{"--power-loss", "erase:1500"},
       [](auto& o) {
         const auto& p = o.unit.faults.powerLoss;
         // For erase the value is a time in ms. Without a third field the power stays off for 3000
         // ms.
         return p && p->point == PowerLossPoint::Erase && p->after == milliseconds(1500) &&
                p->offFor == milliseconds(3000);
       }},
      {{"--power-loss", "transfer:40:800"},
       [](auto& o) {
         const auto& p = o.unit.faults.powerLoss;
         // For transfer the value counts blocks rather than milliseconds, and the third field sets
         // the off time, here 800 ms.
         return p && p->point == PowerLossPoint::Transfer && p->afterBlocks == 40 && p->offFor == milliseconds(800);
       }},
      {{"--power-loss", "restart:0"},
       [](auto& o) {
         // A zero delay is accepted for restart.
         return o.unit.faults.powerLoss->point == PowerLossPoint::Restart &&
                o.unit.faults.powerLoss->after == milliseconds(0);
       }},
      {{"--power-loss", "time:250:10"},
       [](auto& o) {
         // For time both fields are milliseconds: the power goes 250 ms in and stays off for 10
         // ms.
         const auto& p = o.unit.faults.powerLoss;
         return p->point == PowerLossPoint::Time && p->after == milliseconds(250) && p->offFor == milliseconds(10);
       }},
      {{"--pull-adapter", "12"},
       [](auto& o) { return o.unit.faults.adapterPull->afterBlocks == 12 && !o.unit.faults.adapterPull->backAfter; }},
      {{"--pull-adapter", "0:2500"},
       [](auto& o) {
         // Zero blocks is accepted, and the second field is when the adapter comes back. A bare
         // count, as in the case above, leaves that unset.
         return o.unit.faults.adapterPull->afterBlocks == 0 &&
                o.unit.faults.adapterPull->backAfter == milliseconds(2500);
       }},
      {{"--release", "X 9", "--address", "0042", "--quiet", "--help"},
       [](auto& o) { return o.unit.softwareRelease == "X 9" && o.unit.address == "0042" && o.quiet && o.help; }},
  };
  // The trace names the first argument, or "(none)" for an empty list. Several cases share a first
  // argument, so the trace narrows a failure to a group rather than to one case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments.front());
    EXPECT_TRUE(c.holds(ParseProgramOptions(c.arguments)));
  }
}

// Each list must make ParseProgramOptions throw std::invalid_argument with the expected text
// somewhere in its message. A list that parses fails the test, and any other exception type
// escapes the loop.
TEST(ProgramOptionsTest, BadCommandLinesAreRefusedWithTheReason) {
  struct Case {
    std::vector<std::string> arguments;
    std::string said;
  };
  // Numbers are unsigned and whole, so "-3" and "3s" are refused as not numbers. A mask of 0 is
  // refused, and a count of 99999999999 is too large.
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--erase-ms"}, "--erase-ms needs a value"},
      {{"--erase-ms", "3s"}, "'3s' is not a number"},
      {{"--erase-ms", "-3"}, "'-3' is not a number"},
      {{"--delay-in", "5"}, "expected N:MS"},
      {{"--corrupt-in", "5:0"}, "the mask must be 1 to 0xFF"},
      {{"--noise-in", "abc"}, "'abc' is not a percentage"},
      {{"--noise-in", "120"}, "0 to 100"},
      // Not numbers at all, though the reading of numbers takes them: nan passes every range check.
      {{"--noise-in", "nan"}, "'nan' is not a percentage: give a number from 0 to 100"},
      {{"--noise-out", "NaN:7"}, "'NaN' is not a percentage"},
      {{"--line-noise", "-nan"}, "'-nan' is not a percentage"},
      {{"--noise-in", "inf"}, "'inf' is not a percentage"},
      {{"--noise-out", "-Infinity"}, "'-Infinity' is not a percentage"},
      {{"--line-noise", "1e999"}, "'1e999' is not a percentage"},
      {{"--silent-after", "99999999999"}, "too large"},
      {{"--flood-after", "x"}, "'x' is not a number"},
      {{"--report"}, "--report needs a value"},
      {{"--id-byte", "1FF"}, "not a byte in hexadecimal"},
      {{"--id-byte", "G5"}, "not a byte in hexadecimal"},
      {{"--wrong-loader", "loud"}, "expected 'silent' or 'answer'"},
      {{"--bad-ack", "0:2"}, "counted from 1"},
      {{"--bad-ack", "3:x"}, "'x' is not a number"},
      {{"--programmer-rate", "0"}, "above 0"},
      {{"--line-error", "5"}, "expected N:KIND"},
      {{"--line-error", "0:framing"}, "counted from 1"},
      {{"--line-error", "5:noise"}, "expected framing, overrun, parity or break, got 'noise'"},
      {{"--power-up-glitch", "spike"}, "expected framing, overrun, parity or break"},
      {{"--line-noise", "200"}, "0 to 100"},
      {{"--power-loss", "transfer"}, "expected POINT:VALUE[:OFFMS]"},
      {{"--power-loss", "flash:5"}, "expected erase, transfer, restart or time, got 'flash'"},
      {{"--power-loss", "erase:x"}, "'x' is not a number"},
      {{"--power-loss", "time:5:-1"}, "'-1' is not a number"},
      {{"--pull-adapter", "3:soon"}, "'soon' is not a number"},
  };
  for (const Case& c : cases) {
    // front() needs a non-empty list, which every case here has.
    SCOPED_TRACE(c.arguments.front());
    try {
      ParseProgramOptions(c.arguments);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& error) {
      // The match is a substring search, so the expected text may be only part of the message, as
      // with "0 to 100".
      EXPECT_NE(std::string(error.what()).find(c.said), std::string::npos) << error.what();
    }
  }
}

// Each option need only occur somewhere in the usage text as a substring; neither the order nor
// the wording around it is checked.
TEST(ProgramOptionsTest, TheUsageNamesEveryOption) {
  std::string usage = ProgramUsage();
  for (const char* option : {"--link",
                             "--flash-in",
                             "--flash-out",
                             "--report",
                             "--flood-after",
                             "--quiet",
                             "--power-on-delay",
                             "--manual-power",
                             "--powered",
                             "--never-power",
                             "--startup-ms",
                             "--erase-ms",
                             "--program-us",
                             "--record-timeout-ms",
                             "--boot-ms",
                             "--release",
                             "--address",
                             "--corrupt-in",
                             "--drop-in",
                             "--delay-in",
                             "--noise-in",
                             "--silent-after",
                             "--fail-after",
                             "--erase-error",
                             "--erase-timeout",
                             "--stuck-byte",
                             "--wrong-checksum",
                             "--jumpers",
                             "--id-byte",
                             "--no-id",
                             "--wrong-loader",
                             "--bad-ack",
                             "--silent-after-frame",
                             "--programmer-rate",
                             "--line-error",
                             "--line-noise",
                             "--power-up-glitch",
                             "--clean-power-up",
                             "--power-loss",
                             "--pull-adapter",
                             "--help"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace vxf::sim::testing
