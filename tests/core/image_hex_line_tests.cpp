// Reading one Intel HEX line: hexadecimal fields, the address rules of the extended address
// records, and the lines that are skipped or refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/Errors.h"
#include "image/HexLine.h"
#include "image/HexText.h"

namespace vxf {
namespace {

// Up to eight digits of either case are read, so FFFFFFFF is the largest value accepted.
TEST(HexFieldValue, ReadsUpperAndLowerCaseDigits) {
  struct Case {
    std::string field;
    std::uint32_t value;
  } cases[] = {
      {"0", 0}, {"F", 15}, {"ff", 255}, {"aB", 0xAB}, {"1234", 0x1234}, {"F1234", 0xF1234}, {"FFFFFFFF", 0xFFFFFFFF}};
  for (const Case& c : cases) EXPECT_EQ(HexFieldValue(c.field), c.value) << c.field;
}

// The message quotes the field after a '$', even when the field is empty. Nine digits, blanks and
// signs are all refused.
TEST(HexFieldValue, RefusesWithTheFieldAndItsDollarSign) {
  for (std::string field : {"", "G0", " 1", "1 ", "-1", "x1", "123456789"}) {
    try {
      HexFieldValue(field);
      ADD_FAILURE() << "accepted '" << field << "'";
    } catch (const ConvertError& error) {
      EXPECT_EQ(std::string(error.what()), "'$" + field + "' is not a valid integer value");
    }
  }
}

// Positions count from 1, so position 1 is the ':'. A field reaching past the 10-character line is
// cut short, and position 0 or any start past the last character gives an empty field.
TEST(HexLineField, TakesWhatTheLineHolds) {
  struct Case {
    std::size_t position, length;
    std::string field;
  } cases[] = {{1, 1, ":"},  {2, 2, "10"}, {4, 4, "ABCD"}, {9, 2, "0E"},
               {10, 2, "E"}, {11, 2, ""},  {12, 2, ""},    {0, 2, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(LineField(":10ABCD00E", c.position, c.length), c.field) << c.position;
  }
}

// Values are written in upper case and padded with zeros to the width. A value needing more digits
// keeps them all, so 0x1234567 gives seven.
TEST(HexUpperText, PadsToTheWidthAndKeepsLongerValues) {
  struct Case {
    std::uint32_t value;
    std::size_t digits;
    std::string text;
  } cases[] = {{0, 6, "000000"},      {0x1200, 6, "001200"}, {0x3FFF80, 6, "3FFF80"},
               {0xFF01, 6, "00FF01"}, {0xabc, 1, "ABC"},     {0x1234567, 6, "1234567"}};
  for (const Case& c : cases) EXPECT_EQ(UpperHex(c.value, c.digits), c.text);
}

// Reads `before` and then `line` with one set of address digits, as a conversion would.
HexLineKind ReadAfter(const std::vector<std::string>& before, const std::string& line, HexAddressDigits& digits,
                      HexDataRecord& record) {
  // One digits object is passed through every line, so an extended address record read earlier
  // governs the line read last.
  for (const std::string& earlier : before) ReadHexLine(earlier, digits, record);
  return ReadHexLine(line, digits, record);
}

// The record with the checksum byte its bytes need appended.
std::string Sealed(std::string_view record) {
  unsigned sum = 0;
  // Every whole pair after the ':' is added. For ":021234000102" the bytes 02 12 34 00 01 02 sum
  // to 0x4B, and 0x100 - 0x4B gives B5, the byte that ends that line in the cases below.
  for (std::size_t i = 1; i + 1 < record.size(); i += 2) sum += HexFieldValue(record.substr(i, 2));
  return std::string(record) + UpperHex((0x100 - (sum & 0xFF)) & 0xFF, 2);
}

std::string Repeat(std::string_view pair, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += pair;
  return text;
}

// Here a type 02 record adds only its value's first digit times 0x10000: 1000 adds 0x10000, F000
// with offset FFFF reaches 0xFFFFF, and 0800 adds nothing. A type 04 value of 0010 adds 0x100000,
// while 0001 and 0020 add nothing. Both kinds add together, so 1000 with 0010 puts offset 1234 at
// 0x111234.
TEST(HexReadLine, PlacesDataByTheAddressRules) {
  struct Case {
    const char* name;
    std::vector<std::string> before;
    std::string line;
    std::uint32_t address;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"first flash-code line",
       {},
       ":10000000FA00CC01FFFFFFFFFA000880FFFFFFFFAF",
       0x0000,
       {0xFA, 0x00, 0xCC, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFA, 0x00, 0x08, 0x80, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"segment 1000", {":020000021000EC"}, ":0400000001020304F2", 0x10000, {1, 2, 3, 4}},
      {"segment 0800 drops its lower digits", {":020000020800F4"}, Sealed(":02123400AABB"), 0x1234, {0xAA, 0xBB}},
      {"later segment replaces earlier", {":020000021000EC", ":020000022000DC"}, ":021234000102B5", 0x21234, {1, 2}},
      {"linear 0010 adds 1 MiB", {":020000040010EA"}, ":021234000102B5", 0x101234, {1, 2}},
      {"linear 0001 adds nothing", {":020000040001F9"}, ":021234000102B5", 0x1234, {1, 2}},
      {"linear 0020 adds nothing", {":020000040020DA"}, ":021234000102B5", 0x1234, {1, 2}},
      {"segment and linear together", {":020000021000EC", ":020000040010EA"}, ":021234000102B5", 0x111234, {1, 2}},
      {"segment F000 with the top offset", {":02000002F0000C"}, Sealed(":01FFFF00AB"), 0xFFFFF, {0xAB}},
      {"types 03 and 05 change nothing",
       {":0400000300003800C1", ":04000005000000CD2A"},
       ":021234000102B5",
       0x1234,
       {1, 2}},
      {"lower case", {":020000021000ec"}, ":02abcd00a0b036", 0x1ABCD, {0xA0, 0xB0}},
      {"first type digit not read", {}, Sealed(":021234100102"), 0x1234, {1, 2}},
      {"blanks after the checksum", {}, ":021234000102B5 \t ", 0x1234, {1, 2}},
      {"no data", {}, Sealed(":00123400"), 0x1234, {}},
      {"100 bytes, more than 66", {}, Sealed(":64000000" + Repeat("5A", 100)), 0, std::vector<std::uint8_t>(100, 0x5A)},
      {"255 bytes, the longest record",
       {},
       Sealed(":FF000000" + Repeat("A5", 255)),
       0,
       std::vector<std::uint8_t>(255, 0xA5)},
  };
  for (const Case& c : cases) {
    HexAddressDigits digits;
    HexDataRecord record;
    // Each line must read as data: a type of 10 counts as 00 because its first digit is not read,
    // and blanks after the checksum are passed over.
    ASSERT_EQ(ReadAfter(c.before, c.line, digits, record), HexLineKind::Data) << c.name;
    EXPECT_EQ(record.Address, c.address) << c.name;
    EXPECT_EQ(std::vector<std::uint8_t>(record.Data().begin(), record.Data().end()), c.bytes) << c.name;
  }
}

// Each extended record keeps one digit. Segment takes the first digit of a type 02 value and
// Linear the third digit of a type 04 value, so 0010 keeps '1' and 0001 keeps '0'. Types 03, 05
// and 09 are Ignored and set neither.
TEST(HexReadLine, KindsAndAddressDigits) {
  struct Case {
    std::string line;
    HexLineKind kind;
    std::optional<char> segment, linear;
  } cases[] = {
      {":00000001FF", HexLineKind::EndOfFile, {}, {}},
      {":020000021000EC", HexLineKind::ExtendedSegment, '1', {}},
      {":02000002F0000C", HexLineKind::ExtendedSegment, 'F', {}},
      {":020000040010EA", HexLineKind::ExtendedLinear, {}, '1'},
      {":020000040001F9", HexLineKind::ExtendedLinear, {}, '0'},
      {":0400000300003800C1", HexLineKind::Ignored, {}, {}},
      {":04000005000000CD2A", HexLineKind::Ignored, {}, {}},
      {Sealed(":00000009"), HexLineKind::Ignored, {}, {}},
      {"", HexLineKind::TooShort, {}, {}},
      {"hello", HexLineKind::TooShort, {}, {}},
      {"        ", HexLineKind::TooShort, {}, {}},
  };
  // The empty line, "hello" and eight blanks are skipped as TooShort without an error, while ':'
  // alone is refused by the next test.
  for (const Case& c : cases) {
    HexAddressDigits digits;
    HexDataRecord record;
    EXPECT_EQ(ReadHexLine(c.line, digits, record), c.kind) << c.line;
    EXPECT_EQ(digits.Segment, c.segment) << c.line;
    EXPECT_EQ(digits.Linear, c.linear) << c.line;
  }
}

// Each bad field is quoted as read. After a segment 2000 record, the address field is reported
// with the segment digit in front, as 21X34.
TEST(HexReadLine, RefusesFieldsThatAreNotHexadecimal) {
  struct Case {
    std::vector<std::string> before;
    std::string line;
    std::string field;
  } cases[] = {
      {{}, ":0G123400AA", "0G"},
      {{}, ":0 1234000102", "0 "},
      {{}, ":021X3400AABB", "1X34"},
      {{":020000022000DC"}, ":021X3400AABB", "21X34"},
      {{}, ":0212340001G2", "G2"},
      {{}, ":0312340001", ""},
      {{}, ":FF000000" + Repeat("A5", 123), ""},  // a cut record cannot carry 255 bytes
      {{}, ":0100000001ZZ", "ZZ"},                // the checksum is a field too
  };
  // A missing data pair is reported as an empty field: ':0312340001' promises three data bytes but
  // holds one.
  for (const Case& c : cases) {
    HexAddressDigits digits;
    HexDataRecord record;
    try {
      ReadAfter(c.before, c.line, digits, record);
      ADD_FAILURE() << "accepted " << c.line;
    } catch (const ConvertError& error) {
      EXPECT_EQ(std::string(error.what()), "'$" + c.field + "' is not a valid integer value") << c.line;
    }
  }
}

// A line that is not one whole, correct record refuses the file, whatever its type, and says what
// is wrong; the address digits stay as they were.
TEST(HexReadLine, RefusesRecordsThatAreNotWhole) {
  // A count of 00 needs 11 characters: the ':', 2 count, 4 address, 2 type and 2 checksum digits.
  // Each data byte adds two, so 255 bytes need 521, and the extra 00 makes 523.
  struct Case {
    std::string line;
    std::string message;
  } cases[] = {
      {":021234000102FF", "Checksum error: the line's checksum byte is FF, its bytes need B5"},
      {":020000040010EB", "Checksum error: the line's checksum byte is EB, its bytes need EA"},
      {":00000001FE", "Checksum error: the line's checksum byte is FE, its bytes need FF"},
      {":00000001",
       "The record is cut or has extra characters: its byte count 00 needs a line of 11 characters, "
       "this one has 9"},
      {":",
       "The record is cut or has extra characters: its byte count 00 needs a line of 11 characters, this one has 1"},
      {":0112340001FFFF",
       "The record is cut or has extra characters: its byte count 01 needs a line of 13 characters, "
       "this one has 15"},
      {"012340001FF", "The line is not an Intel HEX record: it does not begin with ':'"},
      {Sealed(":FF000000" + Repeat("A5", 255)) + "00",
       "The line is longer than any Intel HEX record (523 characters, at most 521)"},
  };
  for (const Case& c : cases) {
    HexAddressDigits digits;
    // Segment starts as '3' so each case can show that a refused line leaves the digits untouched.
    digits.Segment = '3';
    HexDataRecord record;
    try {
      ReadHexLine(c.line, digits, record);
      ADD_FAILURE() << "accepted " << c.line;
    } catch (const ConvertError& error) {
      EXPECT_EQ(std::string(error.what()), c.message) << c.line;
    }
    EXPECT_EQ(digits.Segment, '3') << c.line;
    // Linear stays empty even though one refused line is a type 04 record with value 0010.
    EXPECT_FALSE(digits.Linear) << c.line;
  }
}

}  // namespace
}  // namespace vxf
