/*
 * Builds Intel HEX text. HexRecord formats one record with its checksum. HexData and IntelHexOf
 * split data into 16-byte records, and IntelHexOf adds a segment record whenever the upper address
 * bits change, plus the end record. PatternBytes yields pseudo-random bytes from a linear
 * congruential generator.
 */
#include "support/HexBuilder.h"

#include <algorithm>
#include <cstdio>

namespace vxf::testing {

std::string HexRecord(std::uint8_t type, std::uint16_t address, const std::vector<std::uint8_t>& data) {
  char field[16];
  // The sum covers count, both address bytes and type, kept modulo 256.
  std::uint8_t sum = static_cast<std::uint8_t>(data.size() + (address >> 8) + (address & 0xFF) + type);
  std::snprintf(field, sizeof field, ":%02X%04X%02X", static_cast<unsigned>(data.size()), address, type);
  std::string line = field;
  for (std::uint8_t byte : data) {
    std::snprintf(field, sizeof field, "%02X", static_cast<unsigned>(byte));
    line += field;
    sum = static_cast<std::uint8_t>(sum + byte);
  }
  // The checksum is the two's complement of the sum: for the end record the sum is 1, giving FF.
  std::snprintf(field, sizeof field, "%02X", static_cast<unsigned>(static_cast<std::uint8_t>(-sum)));
  return line + field;
}

std::string HexData(std::uint16_t address, const std::vector<std::uint8_t>& data) {
  std::string text;
  // The last chunk may be shorter: 40 bytes give records of 16, 16 and 8.
  for (std::size_t at = 0; at < data.size(); at += 16) {
    std::vector<std::uint8_t> chunk(data.begin() + static_cast<long>(at),
                                    data.begin() + static_cast<long>(std::min(at + 16, data.size())));
    text += HexRecord(0, static_cast<std::uint16_t>(address + at), chunk) + "\r\n";
  }
  return text;
}

std::string HexUpper(std::uint16_t upper) {
  return HexRecord(4, 0, {static_cast<std::uint8_t>(upper >> 8), static_cast<std::uint8_t>(upper)}) + "\r\n";
}

std::string IntelHexOf(std::uint32_t address, const std::vector<std::uint8_t>& data) {
  std::string text;
  // No 32-bit address shifted right by 16 can equal 0x10000, so the first record is always
  // preceded by a segment record.
  std::uint32_t segment = 0x10000;  // none yet
  for (std::size_t at = 0; at < data.size(); at += 16) {
    std::uint32_t here = address + static_cast<std::uint32_t>(at);
    if (here >> 16 != segment) {
      segment = here >> 16;
      // The segment record holds a paragraph number, so segment 1 (address 0x12345) writes 10 00
      // for base 0x10000; the byte cast holds only for segments below 16, hence below 1 MiB.
      text += HexRecord(2, 0, {static_cast<std::uint8_t>(segment << 4), 0}) + "\r\n";
    }
    std::vector<std::uint8_t> chunk(data.begin() + static_cast<long>(at),
                                    data.begin() + static_cast<long>(std::min(at + 16, data.size())));
    text += HexRecord(0, static_cast<std::uint16_t>(here & 0xFFFF), chunk) + "\r\n";
  }
  return text + HexEnd();
}

std::vector<std::uint8_t> PatternBytes(std::size_t size, std::uint32_t seed) {
  std::vector<std::uint8_t> bytes(size);
  std::uint32_t state = seed;
  for (auto& byte : bytes) {
    state = state * 1103515245u + 12345u;
    // Bits 16 to 23 of the state are taken as the byte.
    byte = static_cast<std::uint8_t>(state >> 16);
    // 0xFF is replaced so that no byte reads as erased flash.
    if (byte == 0xFF) byte = 0x5A;
  }
  return bytes;
}

}  // namespace vxf::testing
