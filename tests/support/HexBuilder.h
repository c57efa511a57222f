// Intel HEX text for tests: data records with correct checksums, address records, the end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vxf::testing {

// One record line (no line end) of `type` at `address` with `data`.
std::string HexRecord(std::uint8_t type, std::uint16_t address, const std::vector<std::uint8_t>& data);
// Data records of at most 16 bytes for `data` at `address`, each line ended by CR LF.
std::string HexData(std::uint16_t address, const std::vector<std::uint8_t>& data);
// The extended linear address record for an upper address, ended by CR LF.
std::string HexUpper(std::uint16_t upper);
inline std::string HexEnd() { return ":00000001FF\r\n"; }
// A whole Intel HEX file of `data` at `address` (below 1 MiB), in 16-byte records, with the
// segment records its addresses need.
std::string IntelHexOf(std::uint32_t address, const std::vector<std::uint8_t>& data);
// Bytes that are not erased flash and differ from block to block.
std::vector<std::uint8_t> PatternBytes(std::size_t size, std::uint32_t seed = 7);

}  // namespace vxf::testing
