// What the two device images must be, as data: line counts, record types and sizes, the
// addressing records, the exact data extents, the lines that identify each image, and the
// texts the unit exchanges on its serial line. The maker's files and our stand-ins are held to
// the same rules, so the program's dialogues can rely on them whichever files are embedded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vxf {

struct RecordTypeCount {
  std::uint8_t Type;
  std::size_t Count;
};

struct DataSizeCount {
  std::size_t Bytes;  // data bytes of one record
  std::size_t Count;  // records of that size
};

// A type 02 (segment) or type 04 (upper linear address) record and its 16-bit value.
struct AddressingRecord {
  std::uint8_t Type;
  std::uint16_t Value;
};

// Addresses First to Last, both included, are all data and the data has no other addresses.
struct DataExtent {
  std::uint32_t First, Last;
};

// A line the image must hold word for word (0-based index).
struct TellingLine {
  std::size_t Index;
  std::string_view Text;
  std::string_view Meaning;
};

enum class TextEnding {
  CrAndZero,  // a whole line: CR, then the zero byte that ends the string
  ZeroOnly,   // the unit continues the line with a number
  Cr,         // a whole line; what follows the CR is not fixed
};

struct UnitText {
  std::string_view Text;
  TextEnding Ending;
};

struct DeviceImageRules {
  std::string_view Name;
  std::size_t LineCount;
  std::span<const RecordTypeCount> RecordTypes;  // every type the image may hold
  std::span<const DataSizeCount> DataSizes;      // every data record size it may hold
  std::span<const AddressingRecord> Addressing;  // in the order they appear
  std::span<const DataExtent> Extents;           // ascending
  std::span<const TellingLine> TellingLines;
  // With an address: the texts lie end to end from there, in this order. Without one: each
  // text is somewhere in the data as a string of its own (not just the tail of a longer one).
  std::optional<std::uint32_t> TextTableAddress;
  std::span<const UnitText> Texts;
  // The records travel to Loader 2 as frames and are acknowledged with the two's complement of
  // the frame's byte sum: no record may call for 0x00 (the utility never sees a zero byte), and
  // an upper linear address must fit in the frame's single byte.
  bool SentAsLoaderFrames;
  std::size_t AddressDigits;  // hexadecimal digits used to show addresses in messages
};

const DeviceImageRules& BootstrapImageRules();
const DeviceImageRules& FlashCodeImageRules();

}  // namespace vxf
