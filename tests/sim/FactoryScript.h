// The utility's side of a factory bootstrap as the unit's tests write it, with none of the
// utility's code: the zero byte and its retries, the two loaders, Intel HEX lines turned into
// frames and sent one at a time, each waiting for its acknowledgement as the utility waits, then
// the flash-code upload at 38400 baud. Also HEX lines and a small programmer image to feed it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "UtilityScript.h"

namespace vxf::sim::testing {

inline constexpr std::uint16_t kBootstrapRate = 19200;
inline constexpr std::uint16_t kProgrammerLineRate = 38400;

// The loaders as the utility sends them; Loader 2's three writes joined.
std::string Loader1();
std::string Loader2();
std::string ZeroByte();

// An Intel HEX line as Loader 2 takes it, and the answer the utility waits for: the record's own
// checksum, plus 2 for an extended-address record, whose upper address byte (0) is not sent.
struct Frame {
  std::string bytes;
  std::uint8_t reply = 0;
  bool end = false;
};
Frame FrameOf(std::string_view hexLine);
// The two's complement of the 8-bit sum of bytes.
std::uint8_t NegatedSum(std::string_view bytes);

// ":" count, address, type, data, checksum, in upper-case hex.
std::string HexLine(std::uint8_t type, std::uint16_t address, std::span<const std::uint8_t> data);
// Data records for bytes from address on, 16 to a line.
std::vector<std::string> DataLines(std::uint16_t address, std::span<const std::uint8_t> bytes);

// The programmer's text table: each text and its zero byte, in the order the image keeps them.
std::vector<std::string> StandardTexts();
std::vector<std::uint8_t> TextTable(const std::vector<std::string>& texts);
// A programmer image as the bootstrap sends it: 12 bytes at 0, and at 0x80000 a jump over the
// text table, the table, and some code; then the end record.
std::vector<std::string> ProgrammerImage(const std::vector<std::string>& texts = StandardTexts());

struct BootstrapOutcome {
  // "sent" when the end frame went out; else what stopped the run, in the utility's terms.
  std::string ending;
  int zeroBytes = 0;
  std::string identification;  // what came back for the zero byte
  std::vector<int> sends;      // how often each line went out, for the lines reached
};

BootstrapOutcome RunBootstrap(UtilityScript& utility, const std::vector<std::string>& lines);

struct FactoryOutcome {
  BootstrapOutcome bootstrap;
  UploadOutcome upload;  // run only when the bootstrap was sent
};

// The bootstrap, then the line at 38400 and the flash code's records through the programmer.
FactoryOutcome RunFactory(UtilityScript& utility, const std::vector<std::string>& lines,
                          const std::vector<std::string>& flashCodeRecords);

}  // namespace vxf::sim::testing
