// vxfflash-sample: writes a sample firmware image as Intel HEX for trying the utility against the
// simulated unit, without hardware. It is not firmware for any real unit.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "generated/Version.h"

namespace {

// Writes one Intel HEX record: a colon, the byte count, a 16-bit address, the type, the data, and
// a checksum that makes all bytes of the record sum to zero modulo 256. The end record (type 1, no
// data) sums to 1, so it comes out as :00000001FF.
void WriteRecord(std::FILE* out, unsigned type, unsigned address, const unsigned char* data, unsigned count) {
  unsigned sum = count + (address >> 8) + (address & 0xFF) + type;
  std::fprintf(out, ":%02X%04X%02X", count, address & 0xFFFF, type);
  for (unsigned i = 0; i < count; ++i) {
    std::fprintf(out, "%02X", data[i]);
    sum += data[i];
  }
  // The final & 0xFF turns a sum whose low byte is already zero into a checksum of 00 rather than
  // 100.
  std::fprintf(out, "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
}

constexpr const char* kUsage = R"(Usage: vxfflash-sample FILE [BLOCKS]
Writes a sample firmware image as an Intel HEX file, for trying the utility against the simulated
unit (vxfflash-unit) without hardware: BLOCKS 128-byte blocks of a recognisable pattern from
address 0. The default, 2100, is enough for the restarted unit to be asked for its checksum; 40
makes an upload of a few seconds. The image is not firmware for any real unit.

  FILE                     the file to write (.h86), replaced when it is there
  BLOCKS                   1 to 8192 (default 2100)
  --help                   show this help and exit
  --version                show the version and exit

Exit status: 0 the file was written, 1 it could not be, 2 the command line is wrong.
)";

int Refuse(const std::string& problem) {
  std::fprintf(stderr, "vxfflash-sample: %s (see --help)\n", problem.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string file, count;
  bool optionsEnd = false;
  int operands = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (!optionsEnd && argument == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (!optionsEnd && argument == "--version") {
      std::puts("vxfflash-sample " VXF_VERSION);
      return 0;
    }
    if (!optionsEnd && argument == "--") {
      optionsEnd = true;
    } else if (!optionsEnd && argument.size() > 1 && argument[0] == '-') {
      return Refuse("unknown option '" + argument + "'");
    } else if (++operands == 1) {
      file = argument;
    } else if (operands == 2) {
      count = argument;
    } else {
      return Refuse("too many arguments: FILE and BLOCKS at most");
    }
  }
  if (file.empty()) return Refuse("no FILE to write");
  long blocks = 2100;
  if (!count.empty()) {
    char* end = nullptr;
    blocks = std::strtol(count.c_str(), &end, 10);
    // Trailing characters, as in 12x, make the count 0, which the range check below refuses.
    if (*end != '\0') blocks = 0;
  }
  // 8192 blocks of 128 bytes are 1,048,576 bytes, so the highest address is 0xFFFFF.
  if (blocks < 1 || blocks > 8192) return Refuse("BLOCKS must be 1 to 8192 (addresses stay below 1 MiB)");
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) {
    std::fprintf(stderr, "vxfflash-sample: %s: %s\n", file.c_str(), std::strerror(errno));
    return 1;
  }
  const std::string marker = "SAMPLE IMAGE FOR THE SIMULATED UNIT ";
  // 0x10000 is never the top bits of an address below 1 MiB, so the first record written is the
  // segment record for segment 0.
  unsigned segment = 0x10000;
  for (unsigned long at = 0; at < static_cast<unsigned long>(blocks) * 128; at += 16) {
    if ((at >> 16) != segment) {
      segment = static_cast<unsigned>(at >> 16);
      // A type 2 record carries the segment's paragraph, high byte first: segment 1 (addresses
      // from 0x10000) gives 10 00, that is 0x1000 × 16.
      unsigned char value[2] = {static_cast<unsigned char>(segment << 4), 0};
      WriteRecord(out, 2, 0, value, 2);
    }
    unsigned char data[16];
    // Each byte takes the marker character of its own address, so the 36-character text repeats
    // across the whole image whatever the record boundaries.
    for (unsigned i = 0; i < 16; ++i) data[i] = static_cast<unsigned char>(marker[(at + i) % marker.size()]);
    WriteRecord(out, 0, static_cast<unsigned>(at & 0xFFFF), data, 16);
  }
  WriteRecord(out, 1, 0, nullptr, 0);
  // Buffered writes are flushed here, so a write that fails late is reported by this call.
  if (std::fclose(out) != 0) {
    std::fprintf(stderr, "vxfflash-sample: %s: %s\n", file.c_str(), std::strerror(errno));
    return 1;
  }
  return 0;
}
