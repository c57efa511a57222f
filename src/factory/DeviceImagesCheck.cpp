/*
 * Parses each line of a device image as an Intel HEX record and compares the records, and the
 * memory they fill, against a DeviceImageRules description, collecting every mismatch as a
 * finding. The Checker first reads each line into records_; a line that cannot be parsed is
 * reported and dropped. It then runs its checks in a fixed order: telling lines, record types,
 * data sizes, and then PlaceData, which lays every data byte into memory_ at its full address. The
 * extent, text and loader-frame checks read memory_ or records_, so they must run after PlaceData.
 * Findings are sorted by line at the end, with image-wide ones last.
 */
#include "factory/DeviceImagesCheck.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "codec/Hex.h"

namespace vxf {
namespace {

// A colon plus ten hex digits: the count, two address bytes, the type and the checksum, five bytes
// in all. This is why ReadRecord can subtract 5 from the byte count without going below zero.
constexpr std::size_t kShortestLine = 11;  // ":LLAAAATTCC", no data
// The shortest line plus 32 digits, so a longer line is rejected before any of its digits are
// read.
constexpr std::size_t kLongestLine = 43;   // 16 data bytes

// One record as read from its line; the checksum may be wrong (that is reported separately).
struct Record {
  std::size_t Line = 0;
  std::uint8_t Type = 0;
  // Big-endian from the second and third bytes, e.g. ":10012000" gives 0x0120; only the low part
  // of the address, since the addressing records supply the base.
  std::uint16_t Offset = 0;
  // The bytes between the type and the checksum; the checksum byte is not kept.
  std::vector<std::uint8_t> Data;
};

// A data byte at its image address and the line it came from.
struct PlacedByte {
  std::uint8_t Value;
  // Lets findings about placed bytes, such as a missing text, name the line that wrote them.
  std::size_t Line;
};

// A stretch of consecutive data addresses.
struct DataRun {
  std::uint32_t First;
  // The data bytes in address order, one char each, so find can search them even when they include
  // zero bytes.
  std::string Bytes;
};

// Appends "s" unless n is 1: Count(0, "line") gives "0 lines" and Count(1, "line") gives "1 line".
std::string Count(std::size_t n, std::string_view what) {
  return std::to_string(n) + " " + std::string(what) + (n == 1 ? "" : "s");
}

std::string_view EndingBytes(TextEnding ending) {
  using namespace std::string_view_literals;
  switch (ending) {
    // The sv literal keeps the embedded zero, so this view is two bytes long; a view built from a
    // C string would end before the zero.
    case TextEnding::CrAndZero: return "\r\0"sv;
    case TextEnding::ZeroOnly: return "\0"sv;
    case TextEnding::Cr: return "\r"sv;
  }
  // Reached only for a value outside the three cases; the empty view then adds no ending to the
  // expected bytes.
  return {};
}

std::string DescribeText(const UnitText& text) {
  // Indexed by the enumerator's integer value, which assumes that CrAndZero, ZeroOnly and Cr are
  // 0, 1 and 2.
  static constexpr std::string_view kEndings[] = {"CR and a zero byte", "a zero byte only", "CR"};
  return "\"" + std::string(text.Text) + "\" ending in " + std::string(kEndings[static_cast<int>(text.Ending)]);
}

std::string DescribeAddressing(std::uint8_t type, std::uint16_t value) {
  // Type 0x02 is a segment and 0x04 an upper address: (0x02, 0x1000) gives "segment 0x1000", and
  // any other type is named by its number.
  return (type == 0x02   ? "segment 0x"
          : type == 0x04 ? "upper address 0x"
                         : "type " + UpperHex(type, 2) + " value 0x") +
         UpperHex(value, 4);
}

// Holds the parsed records, the placed memory and the findings across the checks of one run; the
// lines and rules are only referenced, not copied.
class Checker {
 public:
  Checker(std::span<const std::string_view> lines, const DeviceImageRules& rules) : lines_(lines), rules_(rules) {}

  // Meant to be called once per Checker: it moves findings_ out, and the checks after PlaceData
  // depend on what PlaceData stored.
  std::vector<ImageFinding> Run() {
    if (lines_.size() != rules_.LineCount) {
      Add(0, "has " + Count(lines_.size(), "line") + "; the " + Name() + " has " + std::to_string(rules_.LineCount));
    }
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      // Lines are numbered from 1 for findings. A line that fails to parse has already reported
      // why and adds no record, so later checks see only parsed lines.
      if (auto record = ReadRecord(i + 1, lines_[i])) records_.push_back(std::move(*record));
    }
    CheckTellingLines();
    CheckRecordTypes();
    CheckDataSizes();
    PlaceData();
    CheckExtents();
    // With a table address, the texts must lie end to end at that address; without one, each text
    // need only appear somewhere in the data.
    if (rules_.TextTableAddress)
      CheckTextTable(*rules_.TextTableAddress);
    else
      CheckTextsPresent();
    if (rules_.SentAsLoaderFrames) CheckLoaderFrames();
    // The key (false, n) sorts before (true, 0), so numbered findings come first in line order and
    // image-wide ones last. stable_sort keeps findings on the same line in the order they were
    // added.
    std::stable_sort(findings_.begin(), findings_.end(), [](const auto& a, const auto& b) {
      return std::pair(a.Line == 0, a.Line) < std::pair(b.Line == 0, b.Line);
    });
    return std::move(findings_);
  }

 private:
  void Add(std::size_t line, std::string message) { findings_.push_back({line, std::move(message)}); }
  std::string Name() const { return std::string(rules_.Name); }
  // Padded to the width the rules set, so every address in a message has the same number of
  // digits.
  std::string Address(std::uint32_t address) const { return "0x" + UpperHex(address, rules_.AddressDigits); }

  std::optional<Record> ReadRecord(std::size_t line, std::string_view text) {
    // Length is checked first, so every later step can rely on having at least five bytes.
    if (text.size() < kShortestLine || text.size() > kLongestLine) {
      Add(line, "is " + Count(text.size(), "character") + " long; a record of 0 to 16 data bytes has " +
                    std::to_string(kShortestLine) + " to " + std::to_string(kLongestLine));
      return std::nullopt;
    }
    if (text[0] != ':') {
      Add(line, "does not start with ':'");
      return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 1; i < text.size(); ++i) {
      char c = text[i];
      // Digits are upper case in these files: a lower-case one is named as such.
      std::optional<std::uint8_t> digit = c >= 'a' && c <= 'f' ? std::nullopt : HexDigitValue(c);
      if (!digit) {
        std::string column = " at column " + std::to_string(i + 1);
        if (c >= 'a' && c <= 'f') {
          Add(line, std::string("has the lower-case digit '") + c + "'" + column + "; digits are upper case");
        } else if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
          Add(line,
              "has the byte 0x" + UpperHex(static_cast<unsigned char>(c), 2) + column + ", not a hexadecimal digit");
        } else {
          Add(line, std::string("has '") + c + "'" + column + ", not a hexadecimal digit");
        }
        return std::nullopt;
      }
      // An odd column starts a byte with its high nibble and the following even column adds the
      // low nibble: "1F" at columns 1 and 2 gives 0x10, then 0x1F.
      if (i % 2 == 1)
        bytes.push_back(static_cast<std::uint8_t>(*digit << 4));
      else
        bytes.back() = static_cast<std::uint8_t>(bytes.back() | *digit);
    }
    // An even line length means an odd number of digits after the colon, which leaves the last
    // byte with only its high nibble, so the record is dropped.
    if (text.size() % 2 == 0) {
      Add(line, "has an odd number of hexadecimal digits");
      return std::nullopt;
    }
    // The count, address, type and checksum take five bytes and the rest is data, so 21 bytes
    // carry 16 data bytes.
    std::size_t carried = bytes.size() - 5;
    if (bytes[0] != carried) {
      Add(line, "announces " + Count(bytes[0], "data byte") + " but carries " + std::to_string(carried));
      return std::nullopt;
    }
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) sum = static_cast<std::uint8_t>(sum + bytes[i]);
    // The checksum makes all the bytes sum to zero mod 256: for 02 00 00 04 00 01 the sum is 0x07,
    // so 0xF9 is due.
    std::uint8_t due = static_cast<std::uint8_t>(-sum);
    // A wrong checksum is reported, but the record is still returned so the other checks still see
    // its contents.
    if (bytes.back() != due) {
      Add(line, "has the checksum " + UpperHex(bytes.back(), 2) + "; its bytes call for " + UpperHex(due, 2));
    }
    return Record{
        line, bytes[3], static_cast<std::uint16_t>(bytes[1] << 8 | bytes[2]), {bytes.begin() + 4, bytes.end() - 1}};
  }

  void CheckTellingLines() {
    for (const TellingLine& telling : rules_.TellingLines) {
      // Index is 0-based into the raw lines and is compared as text, so even a line that failed to
      // parse is checked; an index past the end is skipped.
      if (telling.Index < lines_.size() && lines_[telling.Index] != telling.Text) {
        Add(telling.Index + 1, "must read " + std::string(telling.Text) + " (" + std::string(telling.Meaning) + ")");
      }
    }
  }

  void CheckRecordTypes() {
    // Counts every type found, including types the rules do not allow; operator[] below yields 0
    // for a type that was never seen.
    std::map<std::uint8_t, std::size_t> found;
    for (const Record& record : records_) {
      auto allowed = std::find_if(rules_.RecordTypes.begin(), rules_.RecordTypes.end(),
                                  [&](const RecordTypeCount& c) { return c.Type == record.Type; });
      if (allowed == rules_.RecordTypes.end()) {
        Add(record.Line,
            "is a record of type " + UpperHex(record.Type, 2) + ", which the " + Name() + " does not hold");
      }
      ++found[record.Type];
    }
    for (const RecordTypeCount& expected : rules_.RecordTypes) {
      // Every listed type is checked, so a type that is expected but absent reports 0 records.
      if (found[expected.Type] != expected.Count) {
        Add(0, "has " + Count(found[expected.Type], "record") + " of type " + UpperHex(expected.Type, 2) + "; the " +
                   Name() + " has " + std::to_string(expected.Count));
      }
    }
  }

  void CheckDataSizes() {
    std::map<std::size_t, std::size_t> found;
    for (const Record& record : records_) {
      // Only data records take part; an empty data record counts as a size of 0 bytes.
      if (record.Type != 0x00) continue;
      auto allowed = std::find_if(rules_.DataSizes.begin(), rules_.DataSizes.end(),
                                  [&](const DataSizeCount& c) { return c.Bytes == record.Data.size(); });
      if (allowed == rules_.DataSizes.end()) {
        Add(record.Line,
            "is a data record of " + Count(record.Data.size(), "byte") + ", a size the " + Name() + " does not hold");
      }
      ++found[record.Data.size()];
    }
    for (const DataSizeCount& expected : rules_.DataSizes) {
      if (found[expected.Bytes] != expected.Count) {
        Add(0, "has " + Count(found[expected.Bytes], "data record") + " of " + Count(expected.Bytes, "byte") +
                   "; the " + Name() + " has " + std::to_string(expected.Count));
      }
    }
  }

  // Follows the addressing records, checks them and that data addresses ascend, and places every
  // data byte at its image address.
  void PlaceData() {
    // base is the address set by the last addressing record, and end is one past the highest data
    // address placed so far.
    std::uint32_t base = 0, end = 0;
    std::size_t addressing = 0;
    bool placed = false;
    for (const Record& record : records_) {
      if (record.Type == 0x02 || record.Type == 0x04) {
        // A malformed address record is reported and skipped: it neither counts toward the
        // addressing list nor changes base.
        if (record.Data.size() != 2) {
          Add(record.Line, "is an address record of " + Count(record.Data.size(), "data byte") + " instead of 2");
          continue;
        }
        auto value = static_cast<std::uint16_t>(record.Data[0] << 8 | record.Data[1]);
        // addressing indexes the rules' addressing records in order, so each record is compared
        // with the one due at its position; each record beyond the list is reported on its own.
        if (addressing >= rules_.Addressing.size()) {
          Add(record.Line, "sets " + DescribeAddressing(record.Type, value) + ", one addressing record more than the " +
                               Name() + " has");
        } else if (const AddressingRecord& due = rules_.Addressing[addressing];
                   due.Type != record.Type || due.Value != value) {
          Add(record.Line, "sets " + DescribeAddressing(record.Type, value) + " where the " + Name() + " sets " +
                               DescribeAddressing(due.Type, due.Value));
        }
        // Counted and applied even when it differs from the rules, so later data is placed where
        // this image actually puts it.
        ++addressing;
        // A segment is shifted by 4 and an upper address by 16: segment 0x1000 and upper address
        // 0x0001 both give base 0x10000.
        base = record.Type == 0x02 ? std::uint32_t{value} << 4 : std::uint32_t{value} << 16;
      } else if (record.Type == 0x00 && !record.Data.empty()) {
        // Offset is added to base with no wrap at 64 KiB: base 0x10000 with offset 0xFFF0 gives
        // 0x1FFF0.
        std::uint32_t address = base + record.Offset;
        // The comparison is against the end of all data placed so far, not just the previous
        // record, so an overlap with any earlier data is reported.
        if (placed && address < end) {
          Add(record.Line, "places data at " + Address(address) + ", below the end " + Address(end) +
                               " of the data before it; addresses must ascend");
        }
        placed = true;
        // max keeps end from moving back after a record that lies below it.
        end = std::max<std::uint32_t>(end, address + static_cast<std::uint32_t>(record.Data.size()));
        for (std::size_t i = 0; i < record.Data.size(); ++i) {
          // A later byte at the same address overwrites the earlier one and takes its line.
          memory_.insert_or_assign(address + static_cast<std::uint32_t>(i), PlacedByte{record.Data[i], record.Line});
        }
      }
    }
    // Too few addressing records give one image-wide finding here; too many were already reported
    // above, at each extra record.
    if (addressing < rules_.Addressing.size()) {
      Add(0, "has " + Count(addressing, "addressing record") + "; the " + Name() + " has " +
                 std::to_string(rules_.Addressing.size()));
    }
  }

  std::vector<DataRun> DataRuns() const {
    std::vector<DataRun> runs;
    // memory_ is ordered by address, so a run ends wherever the next address is not one past the
    // run's last byte: bytes at 0x100-0x10F and 0x120 make two runs.
    for (const auto& [address, byte] : memory_) {
      if (runs.empty() || runs.back().First + runs.back().Bytes.size() != address) runs.push_back({address, {}});
      runs.back().Bytes.push_back(static_cast<char>(byte.Value));
    }
    return runs;
  }

  std::string DescribeExtents(std::span<const DataExtent> extents) const {
    std::string text;
    for (const DataExtent& extent : extents) {
      text += (text.empty() ? "" : ", ") + Address(extent.First) + "-" + Address(extent.Last);
    }
    // An empty list reads "nothing" in the message.
    return text.empty() ? "nothing" : text;
  }

  void CheckExtents() {
    std::vector<DataExtent> found;
    for (const DataRun& run : DataRuns()) {
      // Last is inclusive: a 16-byte run from 0x100 gives 0x100-0x10F.
      found.push_back({run.First, run.First + static_cast<std::uint32_t>(run.Bytes.size()) - 1});
    }
    // The extents must match the rules in number, order and bounds; any difference gives one
    // image-wide finding that lists both sets.
    bool same =
        std::equal(found.begin(), found.end(), rules_.Extents.begin(), rules_.Extents.end(),
                   [](const DataExtent& a, const DataExtent& b) { return a.First == b.First && a.Last == b.Last; });
    if (!same) {
      Add(0, "holds data at " + DescribeExtents(found) + "; the " + Name() + " holds data at exactly " +
                 DescribeExtents(rules_.Extents));
    }
  }

  // The texts lie end to end from `address`, each with its ending, in the order of the rules.
  void CheckTextTable(std::uint32_t address) {
    for (const UnitText& text : rules_.Texts) {
      // The expected bytes include the ending, so the CR or zero after the text is checked too.
      std::string expected = std::string(text.Text) + std::string(EndingBytes(text.Ending));
      for (std::size_t i = 0; i < expected.size(); ++i) {
        auto byte = memory_.find(address + static_cast<std::uint32_t>(i));
        if (byte == memory_.end() || byte->second.Value != static_cast<std::uint8_t>(expected[i])) {
          // A byte that is present but wrong is blamed on the line that placed it, while a missing
          // byte gives an image-wide finding; the message names the address where this text should
          // start.
          Add(byte == memory_.end() ? 0 : byte->second.Line, "lacks " + DescribeText(text) + " at " + Address(address) +
                                                                 " in the text table from " +
                                                                 Address(*rules_.TextTableAddress));
          // Stops at the first text that does not match, because where every later text starts
          // depends on this one's length.
          return;
        }
      }
      // The next text starts right after this one's ending.
      address += static_cast<std::uint32_t>(expected.size());
    }
  }

  // A text counts only where it is a string of its own: "SEND BLOCK" inside "RESEND BLOCK" does
  // not count, since the unit could not send it without the "RE".
  void CheckTextsPresent() {
    // The search is made run by run, so a text split by a gap in the addresses is not found.
    std::vector<DataRun> runs = DataRuns();
    for (const UnitText& text : rules_.Texts) {
      std::string pattern = std::string(text.Text) + std::string(EndingBytes(text.Ending));
      bool present = false;
      for (const DataRun& run : runs) {
        // Tries each occurrence in turn until one is found that is not the tail of a longer text.
        for (std::size_t at = run.Bytes.find(pattern); !present && at != std::string::npos;
             at = run.Bytes.find(pattern, at + 1)) {
          // at plus the text's size is where the text itself ends, before its ending bytes.
          present = !IsTailOfLongerText(run.Bytes, at + text.Text.size(), text.Text.size());
        }
      }
      if (!present) Add(0, "lacks " + DescribeText(text));
    }
  }

  // True when a longer text from the rules also ends at textEnd in the same run. The size check
  // against textEnd keeps substr from starting before the run.
  bool IsTailOfLongerText(std::string_view bytes, std::size_t textEnd, std::size_t length) const {
    return std::any_of(rules_.Texts.begin(), rules_.Texts.end(), [&](const UnitText& other) {
      return other.Text.size() > length && other.Text.size() <= textEnd &&
             bytes.substr(textEnd - other.Text.size(), other.Text.size()) == other.Text;
    });
  }

  // The frames Loader 2 takes: data as 00, count, offset and data; an upper linear address as 04
  // and its low byte; the end as 01. Each is acknowledged with the two's complement of its sum.
  void CheckLoaderFrames() {
    // Records of other types, and address records without exactly two data bytes, build no frame
    // and are skipped.
    for (const Record& record : records_) {
      std::vector<std::uint8_t> frame;
      if (record.Type == 0x00) {
        // The offset goes high byte first, the same order as in the record itself.
        frame = {0x00, static_cast<std::uint8_t>(record.Data.size()), static_cast<std::uint8_t>(record.Offset >> 8),
                 static_cast<std::uint8_t>(record.Offset)};
        frame.insert(frame.end(), record.Data.begin(), record.Data.end());
      } else if (record.Type == 0x01) {
        frame = {0x01};
      } else if (record.Type == 0x04 && record.Data.size() == 2) {
        // The high byte is reported, but the frame still takes only the low byte so that its sum
        // can be checked.
        if (record.Data[0] != 0) {
          Add(record.Line, "sets an upper address whose high byte 0x" + UpperHex(record.Data[0], 2) +
                               " does not fit the one-byte frame Loader 2 takes");
        }
        frame = {0x04, record.Data[1]};
      } else {
        continue;
      }
      // The acknowledgement is the two's complement of this sum, so it is 0x00 exactly when the
      // sum is zero mod 256.
      std::uint8_t sum = 0;
      for (std::uint8_t byte : frame) sum = static_cast<std::uint8_t>(sum + byte);
      if (sum == 0) {
        Add(record.Line, "would be acknowledged by Loader 2 with 0x00, a byte the utility never receives");
      }
    }
  }

  std::span<const std::string_view> lines_;
  const DeviceImageRules& rules_;
  std::vector<Record> records_;
  // Keyed by full image address; std::map keeps it in address order, which DataRuns relies on.
  std::map<std::uint32_t, PlacedByte> memory_;
  std::vector<ImageFinding> findings_;
};

}  // namespace

// A fresh Checker per call, so no state carries over from one image to the next.
std::vector<ImageFinding> CheckDeviceImage(std::span<const std::string_view> lines, const DeviceImageRules& rules) {
  return Checker(lines, rules).Run();
}

std::string DescribeFinding(std::string_view fileName, const ImageFinding& finding) {
  std::string text(fileName);
  // A Line of 0 marks an image-wide finding, which names only the file.
  if (finding.Line != 0) text += ":" + std::to_string(finding.Line);
  return text + ": " + finding.Message;
}

}  // namespace vxf
