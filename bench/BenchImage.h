// The sample image the upload benchmarks send: `blocks` blocks of 128 bytes as Intel HEX, each
// byte different from its neighbours, with segment records for the first MiB and a linear record
// that moves the second MiB up there.
#pragma once

#include <cstdio>
#include <string>

namespace vxf::bench {

// false when the file cannot be written.
inline bool WriteHex(const std::string& path, int blocks) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  unsigned segment = 0x10000;
  for (unsigned long at = 0; at < static_cast<unsigned long>(blocks) * 128; at += 16) {
    if (at == 0x100000) std::fprintf(out, ":020000040010EA\r\n");
    if (((at >> 16) & 0xF) != segment) {
      segment = static_cast<unsigned>((at >> 16) & 0xF);
      unsigned sum = 2 + 2 + (segment << 4);
      std::fprintf(out, ":02000002%02X00%02X\r\n", (segment << 4) & 0xFF, (0x100 - (sum & 0xFF)) & 0xFF);
    }
    unsigned sum = 16 + ((at >> 8) & 0xFF) + (at & 0xFF);
    std::fprintf(out, ":10%04lX00", at & 0xFFFF);
    for (unsigned i = 0; i < 16; ++i) {
      unsigned byte = (at / 16 + i * 7) & 0x7F;
      sum += byte;
      std::fprintf(out, "%02X", byte);
    }
    std::fprintf(out, "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
  }
  std::fprintf(out, ":00000001FF\r\n");
  return std::fclose(out) == 0;
}

}  // namespace vxf::bench
