// Reading the command line: what each well-formed one asks for, the one line each mistake gets,
// and the --sim- options handed to the unit program's own parser, for every unit or for one.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "cli/Cli.h"
#include "cli/CommandLine.h"

namespace vxf::cli {
// For the failures' messages.
void PrintTo(const UnitPort& port, std::ostream* out) { *out << port.Label(); }
}  // namespace vxf::cli

namespace vxf::cli::testing {
namespace {

// COM ports given by number, with no device path, in the order listed, as ParseCommandLine gives
// for numeric --port values.
std::vector<UnitPort> Com(std::initializer_list<int> numbers) {
  std::vector<UnitPort> ports;
  for (int number : numbers) ports.push_back(UnitPort{number, {}});
  return ports;
}

// Each case pairs a command line with a predicate over the parsed Invocation, so a case checks
// only the fields it names.
TEST(CliCommandLineTest, WellFormedCommandLines) {
  struct Case {
    std::vector<std::string> arguments;
    std::function<bool(const Invocation&)> holds;
  };
  const Case cases[] = {
      {{"upload", "--port", "3", "fw.h86"},
       [](auto& i) {
         // The defaults when nothing else is given: 38400 baud, no capture, no simulation and no
         // app directory.
         return i.command == Command::Upload && i.ports == Com({3}) && i.file == "fw.h86" && i.baud == 38400 &&
                !i.capture && !i.simulate && i.appDirectory.empty();
       }},
      {{"--simulate", "upload", "--port", "1,4", "fw.h86", "--port", "9", "--baud", "57600", "--capture"},
       [](auto& i) {
         // --simulate may come before the command, a file may sit between options, and repeated
         // --port values are appended in order: 1,4 then 9.
         return i.command == Command::Upload && i.ports == Com({1, 4, 9}) && i.baud == 57600 && i.capture && i.simulate;
       }},
      {{"convert", "a.mcs", "--baud", " 9600 ", "--app-dir", "/tmp/x"},
       [](auto& i) { return i.command == Command::Convert && i.baud == 9600 && i.appDirectory == "/tmp/x"; }},
      {{"factory", "--port", "2", "--simulate", "--sim-no-id@2", "--sim-fail-after", "4"},
       [](auto& i) {
         // --sim-no-id@2 is a flag for COM 2 alone, so it has no value; --sim-fail-after 4 has no
         // @, so port 0 stands for every unit.
         return i.command == Command::Factory && i.simArguments.size() == 2 && i.simArguments[0].port == 2 &&
                !i.simArguments[0].value && i.simArguments[1].value == "4" && i.simArguments[1].port == 0;
       }},
      {{"ports"}, [](auto& i) { return i.command == Command::Ports; }},
      {{"help"}, [](auto& i) { return i.command == Command::Help; }},
      {{"upload", "--help"}, [](auto& i) { return i.command == Command::Help; }},
  };
  for (const Case& c : cases) {
    // The failing case's arguments are printed with any failure inside the loop.
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    EXPECT_TRUE(c.holds(ParseCommandLine(c.arguments)));
  }
}

// Ports from 1 to 256 as numbers, lists, ranges and COM names, in the order given, each once,
// and device paths taken whole.
TEST(CliCommandLineTest, PortsAreNumbersListsRangesNamesAndDevicePaths) {
  struct Case {
    std::vector<std::string> ports;  // the values of --port, each given with its own --port
    std::vector<UnitPort> expected;
  };
  // The same 17 ports are expected whether the values come in one --port or spread over several.
  std::vector<UnitPort> oneToSixteenAndTwenty = Com({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 20});
  const Case cases[] = {
      {{"12"}, Com({12})},
      {{"256"}, Com({256})},
      {{"1-16,20"}, oneToSixteenAndTwenty},
      {{"1-9", "10-16", "20"}, oneToSixteenAndTwenty},
      {{"20,3-5"}, Com({20, 3, 4, 5})},
      {{"7-7"}, Com({7})},
      {{"COM12", "com3", "\\\\.\\COM40"}, Com({12, 3, 40})},
#ifndef _WIN32
      {{"/dev/serial/by-id/usb-Acme_USB_Serial_A10K2XYZ-if00-port0"},
       {UnitPort{0, "/dev/serial/by-id/usb-Acme_USB_Serial_A10K2XYZ-if00-port0"}}},
      // A path ends the list: it may hold a comma.
      {{"2,/tmp/units/a,b", "/dev/ttyUSB0"},
       {UnitPort{2, {}}, UnitPort{0, "/tmp/units/a,b"}, UnitPort{0, "/dev/ttyUSB0"}}},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.ports));
    std::vector<std::string> arguments{"upload", "fw.h86"};
    // Each value gets its own --port, placed after the file, as a user may write them.
    for (const std::string& port : c.ports) arguments.insert(arguments.end(), {"--port", port});
    EXPECT_EQ(ParseCommandLine(arguments).ports, c.expected);
  }
  // A numbered port is labelled "COM" and its number; a device port's label is its path unchanged.
  EXPECT_EQ(UnitPort({12, {}}).Label(), "COM12");
  EXPECT_EQ(UnitPort({0, "/dev/ttyUSB0"}).Label(), "/dev/ttyUSB0");
}

// Each job among several keeps its files in a folder named after its port: a device's is its own
// name, made safe for any file system.
TEST(CliCommandLineTest, AJobsFolderIsNamedAfterItsPort) {
  // The folder is the path's last part: ':' and '*' in "unit:a*b" each become '_', and paths whose
  // last part is ".." or empty fall back to "device".
  const std::pair<UnitPort, std::string> cases[] = {
      {{12, {}}, "COM12"},
      {{0, "/dev/serial/by-id/usb-Acme_USB_Serial_A10K2XYZ-if00-port0"}, "usb-Acme_USB_Serial_A10K2XYZ-if00-port0"},
      {{0, "/tmp/line 3/unit:a*b"}, "unit_a_b"},
      {{0, "/dev/.."}, "device"},
      {{0, "/dev/"}, "device"},
  };
  // The port's label goes into the failure message so the failing case can be told apart.
  for (const auto& [port, folder] : cases) EXPECT_EQ(PortFolderName(port), folder) << port.Label();
}

// Each case must throw a UsageError whose text is exactly the expected line; a command line that
// parses counts as a failure.
TEST(CliCommandLineTest, EachMistakeGetsOneLineThatNamesIt) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // Ranges are checked end by end ("250-257" is refused for 257), a port may not repeat across
  // --port options, a trailing comma leaves an empty number, and --baud takes only the ten listed
  // rates.
  const Case cases[] = {
      {{}, "no command given: convert, upload, factory or ports (see --help)"},
      {{"flash"}, "unknown command 'flash': the commands are convert, upload, factory and ports"},
      {{"upload", "--port", "1", "--speed", "9600", "f.h86"}, "unknown option '--speed' (see --help)"},
      {{"upload", "--port", "1", "--baud", "fast", "f.h86"}, "--baud: 'fast' is not a valid integer value"},
      {{"upload", "--port", "1", "--baud", "115200", "f.h86"},
       "--baud: 115200 is not a rate the port can run at (300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400 or "
       "57600)"},
      {{"upload", "--port", "1", "--baud"}, "--baud needs a value"},
      {{"upload", "--port", "one", "f.h86"}, "--port: 'one' is not a valid integer value"},
      {{"upload", "--port", "257", "f.h86"}, "--port: 257 is not a COM port; they are 1 to 256"},
      {{"upload", "--port", "0", "f.h86"}, "--port: 0 is not a COM port; they are 1 to 256"},
      {{"upload", "--port", "COM300", "f.h86"}, "--port: COM300 is not a COM port; they are 1 to 256"},
      {{"upload", "--port", "2,3,2", "f.h86"}, "--port: COM 2 is given twice"},
      {{"upload", "--port", "1-16", "--port", "COM12", "f.h86"}, "--port: COM 12 is given twice"},
      {{"upload", "--port", "16-1", "f.h86"}, "--port: 16-1 is not a range of ports: give the lower one first"},
      {{"upload", "--port", "250-257", "f.h86"}, "--port: 257 is not a COM port; they are 1 to 256"},
      {{"upload", "--port", "1-x", "f.h86"}, "--port: 'x' is not a valid integer value"},
      {{"upload", "--port", "3,", "f.h86"}, "--port: '' is not a valid integer value"},
      {{"upload", "f.h86"}, "upload needs --port N, the COM port of the unit"},
      {{"upload", "--port", "1"}, "upload needs the file to upload"},
      {{"upload", "--port", "1", "a.h86", "b.h86"}, "unexpected argument 'b.h86': give one file"},
      {{"convert"}, "convert needs the file to convert"},
      {{"convert", "--port", "1", "a.h86"}, "--port is not an option of convert"},
      {{"convert", "--simulate", "a.h86"}, "--simulate is not an option of convert"},
      {{"factory", "--port", "1", "--baud", "9600"}, "--baud is not an option of factory"},
      {{"factory", "--port", "1", "a.h86"}, "factory takes no file ('a.h86'): it carries its own images"},
      {{"ports", "--capture"}, "--capture is not an option of ports"},
      {{"upload", "--port", "1", "a.h86", "--sim-fail-after", "3"}, "the --sim- options need --simulate"},
      {{"upload", "--simulate", "--port", "1", "a.h86", "--sim-fail-after", "x"},
       "--sim-fail-after: 'x' is not a number"},
      {{"upload", "--simulate", "--port", "1", "a.h86", "--sim-warp", "9"}, "unknown option '--sim-warp' (see --help)"},
      {{"upload", "--simulate", "--port", "1", "a.h86", "--sim-fail-after"}, "--sim-fail-after needs a value"},
      {{"upload", "--simulate", "--port", "1", "a.h86", "--sim-fail-after", "3@0"},
       "--sim-fail-after: '@0' does not name a COM port from 1 to 256"},
      {{"upload", "--simulate", "--port", "1", "a.h86", "--sim-fail-after", "3@257"},
       "--sim-fail-after: '@257' does not name a COM port from 1 to 256"},
      {{"upload", "--simulate", "--port", "1", "a.h86", "--sim-link", "/tmp/u"},
       "--sim-link is not an option of the units simulated here"},
#ifndef _WIN32
      {{"upload", "--port", "/dev/ttyUSB0", "--port", "/dev/ttyUSB0", "f.h86"}, "--port: /dev/ttyUSB0 is given twice"},
      {{"upload", "--simulate", "--port", "/dev/ttyUSB0", "f.h86"},
       "--port: /dev/ttyUSB0: --simulate puts its units on COM ports; give their numbers"},
#endif
      {{"upload", "--simulate", "--port", "1", "a.h86", "--sim-report", "r.txt"},
       "--sim-report is not an option of the units simulated here"},
      {{"upload", "--port", "1", "a.h86", "--stall-timeout", "0"}, "--stall-timeout: give a number of seconds above 0"},
      {{"upload", "--port", "1", "a.h86", "--stall-timeout", "-50"},
       "--stall-timeout: give a number of seconds above 0"},
      {{"upload", "--port", "1", "a.h86", "--stall-timeout", "nan"},
       "--stall-timeout: 'nan' is not a valid integer value"},
      {{"upload", "--simulate", "--port", "1", "a.h86", "--sim-noise", "nan"},
       "--sim-noise: 'nan' is not a percentage: give a number from 0 to 100"},
      {{"upload", "--simulate", "--port", "1", "a.h86", "--sim-noise-out", "inf@1"},
       "--sim-noise-out: 'inf' is not a percentage: give a number from 0 to 100"},
      {{"upload", "--simulate", "--port", "1", "a.h86", "--sim-line-noise", "-NAN:3"},
       "--sim-line-noise: '-NAN' is not a percentage: give a number from 0 to 100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    try {
      // The result is thrown away: only the exception matters here.
      ParseCommandLine(c.arguments);
      ADD_FAILURE() << "accepted";
    } catch (const UsageError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

// The silence is counted in waits of 50 s: what --stall-timeout S does, and the note that says so
// where it is not S seconds.
TEST(CliCommandLineTest, TheStallTimeoutIsRoundedToWholeWaitsAndSaysSo) {
  // seconds is the --stall-timeout value, waits the count of 50 s waits it becomes, note the text
  // telling the user when that differs.
  struct Case {
    int seconds;
    int waits;
    std::string note;
  };
  // Worked values: 150 / 50 = 3 with no note; 74 / 50 = 1.48 rounds to 1 and 75 / 50 = 1.5 rounds
  // to 2, each noted; anything under 50 becomes 1 wait (the shortest), and anything over 30000
  // becomes 600 waits (600 × 50 = 30000 s), even INT_MAX.
  const Case cases[] = {
      {150, 3, ""},
      {50, 1, ""},
      {30000, 600, ""},
      {1, 1, "--stall-timeout 1: the unit is given up after 50 s, the shortest wait"},
      {10, 1, "--stall-timeout 10: the unit is given up after 50 s, the shortest wait"},
      {74, 1, "--stall-timeout 74: the unit is given up after 50 s (silence is counted in waits of 50 s)"},
      {75, 2, "--stall-timeout 75: the unit is given up after 100 s (silence is counted in waits of 50 s)"},
      {30001, 600, "--stall-timeout 30001: the unit is given up after 30000 s, the longest wait"},
      {2147483647, 600, "--stall-timeout 2147483647: the unit is given up after 30000 s, the longest wait"},
  };
  for (const Case& c : cases) {
    // The seconds are named in the failure, as the note is empty in the exact cases.
    EXPECT_EQ(SilentWaitsFor(c.seconds), c.waits) << c.seconds;
    EXPECT_EQ(StallTimeoutNote(c.seconds), c.note);
  }
}

// Options without @ reach every unit, those with @N only COM N, and a later option overrides an
// earlier one for the units both reach.
TEST(CliSimulatedUnitOptionsTest, OptionsReachTheirUnitsInTheOrderGiven) {
  Invocation invocation = ParseCommandLine({"upload",
                                            "--simulate",
                                            "--port",
                                            "1,2",
                                            "f.h86",
                                            "--sim-fail-after",
                                            "7",
                                            "--sim-silent@2",
                                            "--sim-noise",
                                            "1.5:9@1",
                                            "--sim-fail-after",
                                            "3@2",
                                            "--sim-stuck-byte",
                                            "0x200",
                                            "--sim-clean-power-up@2",
                                            "--sim-pull-adapter",
                                            "4:500@1",
                                            "--sim-power-loss",
                                            "transfer:9",
                                            "--sim-line-error",
                                            "3:break",
                                            "--sim-flash-out",
                                            "a.bin@1",
                                            "--sim-flash-out",
                                            "b.bin@2"});
  // The third argument says whether the job is a factory one, which only bootstrapJumpers depends
  // on.
  sim::UnitOptions first = UnitOptionsFor(invocation.simArguments, 1, false);
  sim::UnitOptions second = UnitOptionsFor(invocation.simArguments, 2, false);
  EXPECT_EQ(first.faults.failAfterBlocks, 7u);
  // The untagged 7 reaches both units, then 3@2, given later, replaces it on COM 2 alone.
  EXPECT_EQ(second.faults.failAfterBlocks, 3u) << "the later option for COM 2 wins";
  EXPECT_FALSE(first.faults.neverPowersUp);
  EXPECT_TRUE(second.faults.neverPowersUp);
  // "1.5:9@1" is a 1.5 percent rate, kept as the fraction 0.015, with seed 9, for COM 1 only.
  EXPECT_DOUBLE_EQ(first.faults.fromUtility.noise.rate, 0.015);
  EXPECT_EQ(first.faults.fromUtility.noise.seed, 9u);
  EXPECT_EQ(second.faults.fromUtility.noise.rate, 0.0);
  // The untagged --sim-stuck-byte reaches both units.
  EXPECT_EQ(first.faults.stuckFlashByte, 0x200u);
  EXPECT_EQ(second.faults.stuckFlashByte, 0x200u);
  // COM 1 has a line error at power-up; COM 2, given --sim-clean-power-up@2, has none.
  EXPECT_TRUE(first.faults.lineErrors.atPowerUp.has_value());
  EXPECT_FALSE(second.faults.lineErrors.atPowerUp.has_value());
  ASSERT_TRUE(first.faults.adapterPull.has_value());
  // "4:500@1" gives COM 1 an adapter pull whose backAfter is 500 ms; COM 2 has none.
  EXPECT_EQ(first.faults.adapterPull->backAfter, std::chrono::milliseconds(500));
  EXPECT_FALSE(second.faults.adapterPull.has_value());
  // The untagged "transfer:9" gives COM 2 a power loss after 9 blocks, and "3:break" one byte
  // error.
  EXPECT_EQ(second.faults.powerLoss->afterBlocks, 9u);
  EXPECT_EQ(second.faults.lineErrors.bytes.size(), 1u);
  EXPECT_EQ(FlashOutFor(invocation.simArguments, 1), "a.bin");
  EXPECT_EQ(FlashOutFor(invocation.simArguments, 2), "b.bin");
  // A port with no --sim-flash-out of its own gets an empty name.
  EXPECT_EQ(FlashOutFor(invocation.simArguments, 3), "");
  // As vxfflash-unit, the unit is switched on a moment after the utility first sends to it.
  EXPECT_EQ(first.powerUpOnHandshake, std::chrono::milliseconds(500));
  EXPECT_FALSE(first.bootstrapJumpers);
  // The same options with a factory job give the unit its bootstrap jumpers.
  EXPECT_TRUE(UnitOptionsFor(invocation.simArguments, 1, true).bootstrapJumpers) << "a factory job needs them";
}

}  // namespace
}  // namespace vxf::cli::testing
