// Writes a sample firmware image as Intel HEX for trying the utility against the simulated unit:
//   vxfflash-sample FILE [BLOCKS]
// BLOCKS 128-byte blocks of a recognisable pattern from address 0 (2100 by default, enough for
// the restarted unit to be asked for its checksum). It is not firmware for any real unit.
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void WriteRecord(std::FILE* out, unsigned type, unsigned address, const unsigned char* data, unsigned count) {
  unsigned sum = count + (address >> 8) + (address & 0xFF) + type;
  std::fprintf(out, ":%02X%04X%02X", count, address & 0xFFFF, type);
  for (unsigned i = 0; i < count; ++i) {
    std::fprintf(out, "%02X", data[i]);
    sum += data[i];
  }
  std::fprintf(out, "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s FILE [BLOCKS]\n", argv[0]);
    return 2;
  }
  long blocks = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 2100;
  if (blocks < 1 || blocks > 8192) {
    std::fprintf(stderr, "BLOCKS must be 1 to 8192 (addresses stay below 1 MiB)\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  const std::string marker = "SAMPLE IMAGE FOR THE SIMULATED UNIT ";
  unsigned segment = 0x10000;
  for (unsigned long at = 0; at < static_cast<unsigned long>(blocks) * 128; at += 16) {
    if ((at >> 16) != segment) {
      segment = static_cast<unsigned>(at >> 16);
      unsigned char value[2] = {static_cast<unsigned char>(segment << 4), 0};
      WriteRecord(out, 2, 0, value, 2);
    }
    unsigned char data[16];
    for (unsigned i = 0; i < 16; ++i) data[i] = static_cast<unsigned char>(marker[(at + i) % marker.size()]);
    WriteRecord(out, 0, static_cast<unsigned>(at & 0xFFFF), data, 16);
  }
  WriteRecord(out, 1, 0, nullptr, 0);
  if (std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
