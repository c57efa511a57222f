// The device images the program carries: they meet their rules, the checker the build runs
// refuses images that do not, the bootstrap image becomes the frames Loader 2 takes, and the
// flash-code image reads through the Intel HEX converter at its plain addresses. Nothing here
// depends on the filler of the stand-ins, so the tests hold for the maker's files as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "factory/DeviceImageRules.h"
#include "factory/DeviceImageText.h"
#include "factory/DeviceImages.h"
#include "factory/DeviceImagesCheck.h"
#include "factory/StandInImages.h"
#include "image/HexLine.h"
#include "support/TempDir.h"

namespace vxf {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

// Reads the two hex digits starting at index. std::stoi throws on text that is not hex.
std::uint8_t HexByteAt(std::string_view text, std::size_t index) {
  return static_cast<std::uint8_t>(std::stoi(std::string(text.substr(index, 2)), nullptr, 16));
}

// The i + 1 < size bound drops a lone trailing digit.
Bytes HexBytes(std::string_view hex) {
  Bytes bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(HexByteAt(hex, i));
  return bytes;
}

// Example: the bytes 02 00 00 04 00 08 sum to 0x0E, so the result is 0xF2, the checksum of
// ":020000040008F2".
std::uint8_t TwosComplementOfSum(const Bytes& bytes) {
  unsigned sum = 0;
  for (std::uint8_t byte : bytes) sum += byte;
  // Negating the unsigned sum wraps around, and the cast keeps its low byte, which is the sum's
  // two's complement modulo 256.
  return static_cast<std::uint8_t>(-sum);
}

// A record line from its bytes before the checksum, with the checksum they call for.
std::string RecordLine(const Bytes& bytes) {
  // Upper-case digits, because the image rules refuse lower-case ones.
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string line = ":";
  Bytes all = bytes;
  all.push_back(TwosComplementOfSum(bytes));
  for (std::uint8_t byte : all) {
    line += kDigits[byte >> 4];
    line += kDigits[byte & 0xF];
  }
  return line;
}

// The bytes of a record line without its checksum.
Bytes RecordBody(std::string_view line) {
  // substr(1) skips the ':' and pop_back drops the checksum byte, leaving count, address, type and
  // data.
  Bytes bytes = HexBytes(line.substr(1));
  bytes.pop_back();
  return bytes;
}

// Owned copies let a test edit lines of the embedded images.
Lines Copy(std::span<const std::string_view> lines) { return {lines.begin(), lines.end()}; }

// The views point into lines, which must outlive the call.
std::vector<ImageFinding> Check(const Lines& lines, const DeviceImageRules& rules) {
  std::vector<std::string_view> views(lines.begin(), lines.end());
  return CheckDeviceImage(views, rules);
}

// Where each data byte of an image sits: its line index and its place among the line's data.
struct BytePlace {
  std::size_t Line, Index;
};

// Type 02 and 04 records set the base address: a segment value is shifted left by 4 and an upper
// address by 16. For example, ":020000040008F2" sets the base to 0x80000, so a data record at
// offset 0x0020 starts at address 0x80020. A later byte at the same address overwrites an earlier
// one in the map.
std::map<std::uint32_t, BytePlace> DataPlaces(const Lines& lines) {
  std::map<std::uint32_t, BytePlace> places;
  std::uint32_t base = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Bytes body = RecordBody(lines[i]);
    // body[3] is the record type. A size of 6 means exactly two value bytes follow the four header
    // bytes.
    if ((body[3] == 0x02 || body[3] == 0x04) && body.size() == 6) {
      std::uint32_t value = std::uint32_t{body[4]} << 8 | body[5];
      base = body[3] == 0x02 ? value << 4 : value << 16;
    }
    if (body[3] != 0x00) continue;
    std::uint32_t address = base + (std::uint32_t{body[1]} << 8 | body[2]);
    // body[0] is the data count, and each byte is mapped by its own address.
    for (std::size_t k = 0; k < body[0]; ++k) places[address + static_cast<std::uint32_t>(k)] = {i, k};
  }
  return places;
}

// Rewrites one data byte of the image, with the record's checksum made right again.
void SetByte(Lines& lines, const BytePlace& place, std::uint8_t value) {
  // Data begins after four header bytes. RecordLine recomputes the checksum, so the checker sees
  // only the changed byte.
  Bytes body = RecordBody(lines[place.Line]);
  body[4 + place.Index] = value;
  lines[place.Line] = RecordLine(body);
}

// Every address at which `text` starts in the image's data.
std::vector<std::uint32_t> FindInData(const Lines& lines, std::string_view text) {
  // A match needs consecutive addresses that all hold data, so text may run across records but not
  // across a gap.
  std::map<std::uint32_t, BytePlace> places = DataPlaces(lines);
  std::vector<std::uint32_t> found;
  for (const auto& [address, place] : places) {
    bool match = true;
    for (std::size_t k = 0; match && k < text.size(); ++k) {
      auto at = places.find(address + static_cast<std::uint32_t>(k));
      match = at != places.end() &&
              RecordBody(lines[at->second.Line])[4 + at->second.Index] == static_cast<std::uint8_t>(text[k]);
    }
    if (match) found.push_back(address);
  }
  return found;
}

// For each embedded image, the line count must be exact and the checker must report nothing.
TEST(DeviceImages, EmbeddedImagesMeetTheirRules) {
  struct Case {
    const char* name;
    std::span<const std::string_view> lines;
    const DeviceImageRules& rules;
    std::size_t lineCount;
  } cases[] = {{"bootstrap", BootstrapImageLines(), BootstrapImageRules(), 161},
               {"flash code", FlashCodeImageLines(), FlashCodeImageRules(), 348}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.lines.size(), c.lineCount) << c.name;
    for (const ImageFinding& finding : CheckDeviceImage(c.lines, c.rules)) {
      ADD_FAILURE() << c.name << ": " << DescribeFinding(c.name, finding);
    }
    // Independently of the checker: every record's checksum is the two's complement of the
    // sum of its other bytes, in upper-case digits.
    for (std::string_view line : c.lines) {
      // The digit check comes first because RecordBody would throw on a character that is not hex.
      ASSERT_EQ(line.find_first_not_of(":0123456789ABCDEF"), std::string_view::npos) << line;
      // Rebuilding a line from its body reproduces it only if its checksum is right and its digits
      // are upper case.
      EXPECT_EQ(RecordLine(RecordBody(line)), line);
    }
  }
}

// Each case breaks a copy of one image in one way and expects a finding with the given line number
// and message fragment.
TEST(DeviceImageCheck, RefusesImagesThatBreakTheirRules) {
  const Lines boot = Copy(BootstrapImageLines());
  const Lines flash = Copy(FlashCodeImageLines());
  const std::map<std::uint32_t, BytePlace> bootPlaces = DataPlaces(boot);
  // Adding one turns the line index of the byte at 0x80020 into the 1-based line number a finding
  // reports.
  const std::size_t goLine = bootPlaces.at(0x80020).Line + 1;  // "GO" in the text table

  struct Case {
    const char* name;
    bool bootstrap;
    std::function<void(Lines&)> breakIt;
    std::size_t line;  // 1-based; 0 for the image as a whole
    std::string message;
  } cases[] = {
      {"wrong checksum", true, [](Lines& l) { l[9].back() = l[9].back() == '0' ? '1' : '0'; }, 10, "has the checksum "},
      {"missing line", true, [](Lines& l) { l.erase(l.begin() + 80); }, 0,
       "has 160 lines; the bootstrap image has 161"},
      {"missing line leaves a hole", true, [](Lines& l) { l.erase(l.begin() + 80); }, 0,
       "holds data at 0x00000-0x0000B, 0x80000-0x804CF, 0x804E0-0x809C3"},
      {"lower-case digit", false,
       [](Lines& l) {
         // Lower-casing a letter digit keeps the byte value and the checksum, so only the digit
         // case breaks a rule.
         std::size_t at = l[100].find_first_of("ABCDEF", 1);
         ASSERT_NE(at, std::string::npos);
         l[100][at] = static_cast<char>(l[100][at] - 'A' + 'a');
       },
       101, "has the lower-case digit"},
      {"data record out of order", true, [](Lines& l) { std::swap(l[20], l[21]); }, 22, "addresses must ascend"},
      {"text missing from the table", true, [&](Lines& l) { SetByte(l, bootPlaces.at(0x80020), 'X'); }, goLine,
       "lacks \"GO\" ending in CR and a zero byte at 0x80020 in the text table from 0x80004"},
      {"text missing from the flash code", false,
       [](Lines& l) {
         // Every occurrence of the text loses its first byte, so no complete copy remains anywhere
         // in the image.
         std::map<std::uint32_t, BytePlace> places = DataPlaces(l);
         for (std::uint32_t address : FindInData(l, "THANK YOU\r")) SetByte(l, places.at(address), 'X');
       },
       0, "lacks \"THANK YOU\" ending in CR and a zero byte"},
      {"text only inside a longer one", false,
       [](Lines& l) {
         // "SEND BLOCK\r" also occurs two bytes into each "RESEND BLOCK\r". Only occurrences not
         // at a longer one's address + 2 are broken. The check must then refuse an image whose
         // only copies sit inside the longer text.
         std::map<std::uint32_t, BytePlace> places = DataPlaces(l);
         std::vector<std::uint32_t> longer = FindInData(l, "RESEND BLOCK\r");
         ASSERT_FALSE(longer.empty());
         for (std::uint32_t address : FindInData(l, "SEND BLOCK\r")) {
           if (std::find(longer.begin(), longer.end(), address - 2) == longer.end()) {
             SetByte(l, places.at(address), 'X');
           }
         }
       },
       0, "lacks \"SEND BLOCK\" ending in CR and a zero byte"},
      {"line too long", true,
       [](Lines& l) {
         // With 17 data bytes the line is 1 + 2 × (4 + 17 + 1) = 45 characters long.
         Bytes body = RecordBody(l[30]);
         body[0] = 17;
         body.push_back(0x20);
         l[30] = RecordLine(body);
       },
       31, "is 45 characters long"},
      {"record calling for a zero acknowledgement", true,
       [](Lines& l) {
         // Adding the checksum to the first data byte brings the body's sum to 0 modulo 256, so
         // the new checksum is 0x00. A data frame is acknowledged with its checksum (see FrameOf),
         // so that reply would be zero.
         Bytes body = RecordBody(l[40]);
         body[4] = static_cast<std::uint8_t>(body[4] + TwosComplementOfSum(body));
         l[40] = RecordLine(body);
       },
       41, "acknowledged by Loader 2 with 0x00"},
      {"wrong upper address", true, [](Lines& l) { l[2] = ":020000040009F1"; }, 3,
       "sets upper address 0x0009 where the bootstrap image sets upper address 0x0008"},
      {"upper address too wide for a frame", true, [](Lines& l) { l[0] = ":020000040100F9"; }, 1,
       "does not fit the one-byte frame Loader 2 takes"},
      {"segment record where none belongs", true, [](Lines& l) { l[0] = ":020000020000FC"; }, 1,
       "is a record of type 02, which the bootstrap image does not hold"},
      {"last data line changed", false,
       [](Lines& l) {
         SetByte(l, {346, 0}, 0x0A);
       },
       347, "must read :1083000009C147FA46008DFADC49A9883DEFDB0038"},
  };
  // Each case starts from a fresh copy of the untouched image.
  for (const Case& c : cases) {
    Lines lines = c.bootstrap ? boot : flash;
    c.breakIt(lines);
    std::vector<ImageFinding> findings = Check(lines, c.bootstrap ? BootstrapImageRules() : FlashCodeImageRules());
    // A finding only counts if both its line number and its message fragment match.
    bool found = std::any_of(findings.begin(), findings.end(), [&](const ImageFinding& f) {
      return f.Line == c.line && f.Message.find(c.message) != std::string::npos;
    });
    std::string all;
    for (const ImageFinding& f : findings) all += "\n  " + DescribeFinding("image", f);
    EXPECT_TRUE(found) << c.name << ": no finding at line " << c.line << " with \"" << c.message << "\"; found:" << all;
  }
}

TEST(DeviceImageCheck, NamesTheFileAndLine) {
  EXPECT_EQ(DescribeFinding("bootstrap.h86", {12, "has the checksum 45; its bytes call for 44"}),
            "bootstrap.h86:12: has the checksum 45; its bytes call for 44");
  EXPECT_EQ(DescribeFinding("flashcode.h86", {0, "has 347 lines; the flash-code image has 348"}),
            "flashcode.h86: has 347 lines; the flash-code image has 348");
}

// Whatever images this build embeds, it says whether they are the stand-ins as the marker tells.
TEST(StandInImages, TheBuildRecordsWhetherItsImagesAreTheStandIns) {
  // The marker in either image is enough for the build to report its images as carrying it.
  bool marked = HoldsStandInMarker(BootstrapImageLines()) || HoldsStandInMarker(FlashCodeImageLines());
  EXPECT_EQ(DeviceImagesAreStandIns(), marked);
}

// The tree's own images are the stand-ins: a build of them must say so, and a build pointed at
// another directory (the maker's files) must not.
TEST(StandInImages, ABuildOfTheTreesOwnImagesSaysTheyAreTheStandIns) {
#if VXF_DEVICE_IMAGES_FROM_TREE
  // Which expectation applies depends on the build setting VXF_DEVICE_IMAGES_FROM_TREE.
  EXPECT_TRUE(DeviceImagesAreStandIns()) << "the build embeds src/factory/images, the stand-ins";
#else
  // A build pointed at other image files must report that the marker is absent.
  EXPECT_FALSE(DeviceImagesAreStandIns()) << "the build was pointed at images other than the stand-ins";
#endif
}

#if defined(VXF_EMBED_DEVICE_IMAGES_PROGRAM) && VXF_DEVICE_IMAGES_FROM_TREE
// The build's own step, given the stand-ins and then images without the marker (as the maker's
// files are), writes into the program that they are the stand-ins and then that they are not.
TEST(StandInImages, TheBuildStepRecordsStandInsForTheStandInsOnly) {
  // Every byte of each marker occurrence becomes 0x5A. The lines are taken by value, so the caller
  // gets a changed copy.
  auto withoutMarker = [](Lines lines) {
    std::map<std::uint32_t, BytePlace> places = DataPlaces(lines);
    for (std::uint32_t address : FindInData(lines, kStandInMarker))
      for (std::uint32_t k = 0; k < kStandInMarker.size(); ++k) SetByte(lines, places.at(address + k), 0x5A);
    return lines;
  };
  // Joins the lines with CR LF, as an image file on disk would hold them.
  auto text = [](const Lines& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\r\n";
    return all;
  };
  const Lines boot = Copy(BootstrapImageLines()), flash = Copy(FlashCodeImageLines());
  struct Case {
    const char* name;
    Lines boot, flash;
    const char* says;
  } cases[] = {
      {"the stand-ins", boot, flash, "bool DeviceImagesAreStandIns() { return true; }"},
      {"no marker in either", withoutMarker(boot), withoutMarker(flash),
       "bool DeviceImagesAreStandIns() { return false; }"},
      {"the marker in the flash code only", withoutMarker(boot), flash,
       "bool DeviceImagesAreStandIns() { return true; }"},
  };
  // Each case writes both images into a fresh directory and runs the embedding program on them.
  // The program's path and each argument are wrapped in single quotes for the shell.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vxf::testing::TempDir dir;
    const std::string bootPath = dir.Write("bootstrap.h86", text(c.boot));
    const std::string flashPath = dir.Write("flashcode.h86", text(c.flash));
    const std::string output = dir.path() + "/DeviceImagesData.cpp";
    const std::string command = std::string("'") + VXF_EMBED_DEVICE_IMAGES_PROGRAM + "' '" + bootPath + "' '" +
                                flashPath + "' '" + output + "'";
    // A nonzero exit status means the program refused the images or could not run.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string source = dir.Read("DeviceImagesData.cpp");
    // Only the last 300 characters are printed, where the generated function ends.
    EXPECT_NE(source.find(c.says), std::string::npos) << source.substr(source.size() > 300 ? source.size() - 300 : 0);
  }
}
#endif

TEST(StandInImages, TheMarkerInTheDataTellsThemFromTheMakersFiles) {
  // Builds a record line from its type, 16-bit address and text, with a correct checksum.
  auto record = [](std::uint8_t type, std::uint16_t address, std::string_view text) {
    Bytes body{static_cast<std::uint8_t>(text.size()), static_cast<std::uint8_t>(address >> 8),
               static_cast<std::uint8_t>(address), type};
    body.insert(body.end(), text.begin(), text.end());
    return RecordLine(body);
  };
  auto data = [&](std::uint16_t address, std::string_view text) { return record(0x00, address, text); };
  // The end-of-file record.
  const std::string end = ":00000001FF";
  struct Case {
    const char* name;
    Lines lines;
    bool standIn;
  } cases[] = {
      {"marker in one record", {":020000040000FA", data(0, "xSTAND-IN IMAGE y"), end}, true},
      {"marker running on into the next record", {data(0, "xxSTAND-IN"), data(10, " IMAGE yy"), end}, true},
      {"one byte of the marker different", {data(0, "STAND-IN IMAGE!"), end}, false},
      {"marker in a record that is not data", {record(0x03, 0, "STAND-IN IMAGE "), end}, false},
      {"line ending inside its data", {data(0, "STAND-IN IMAGE ").substr(0, 20), end}, false},
      {"no lines", {}, false},
  };
  // The marker must lie in type 00 data at consecutive addresses, and a line cut short inside its
  // data does not count.
  for (const Case& c : cases) {
    std::vector<std::string_view> views(c.lines.begin(), c.lines.end());
    EXPECT_EQ(HoldsStandInMarker(views), c.standIn) << c.name;
  }

  // The carried images with every marker overwritten, as the maker's files would be, and then
  // with the marker written in once.
  for (Lines lines : {Copy(BootstrapImageLines()), Copy(FlashCodeImageLines())}) {
    // Every marker in the carried image is overwritten first, so the check must then report it
    // absent.
    std::map<std::uint32_t, BytePlace> places = DataPlaces(lines);
    for (std::uint32_t address : FindInData(lines, kStandInMarker))
      for (std::uint32_t k = 0; k < kStandInMarker.size(); ++k) SetByte(lines, places.at(address + k), 0x5A);
    std::vector<std::string_view> views(lines.begin(), lines.end());
    EXPECT_FALSE(HoldsStandInMarker(views)) << lines[0];
    // last is the highest data address. The marker is written starting 20 bytes below it, and
    // places.at requires data at every address of that span.
    std::uint32_t last = places.rbegin()->first;
    for (std::uint32_t k = 0; k < kStandInMarker.size(); ++k)
      SetByte(lines, places.at(last - 20 + k), static_cast<std::uint8_t>(kStandInMarker[k]));
    views.assign(lines.begin(), lines.end());
    EXPECT_TRUE(HoldsStandInMarker(views)) << lines[0];
  }
}

// Line breaks may be CR LF, LF or CR. A blank line inside the text is kept, while blank lines at
// the end are dropped. A 0x1A byte ends the text, and nothing after it is read.
TEST(DeviceImageText, TakesLinesEndedByCrLfLfOrCr) {
  struct Case {
    const char* name;
    std::string text;
    Lines lines;
  } cases[] = {
      {"CR LF", ":00000001FF\r\n:020000040000FA\r\n", {":00000001FF", ":020000040000FA"}},
      {"LF, last line unended", ":00000001FF\n:020000040000FA", {":00000001FF", ":020000040000FA"}},
      {"CR alone", ":00000001FF\r:020000040000FA\r", {":00000001FF", ":020000040000FA"}},
      {"blank line kept in place", "a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"blank lines at the end dropped", "a\n\n\r\n", {"a"}},
      {"end-of-file mark",
       "a\r\nb\r\n\x1A"
       "c\r\n",
       {"a", "b"}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitImageLines(c.text), c.lines) << c.name;
}

// The frame Loader 2 takes for a bootstrap line and the reply that acknowledges it, worked out
// from the line's characters as the bootstrap loop does: data as "00" + count and address + data,
// an upper address as "04" + its low byte (reply: checksum + 2), the end record as "01".
struct Frame {
  // The bytes sent to Loader 2 for one line.
  Bytes bytes;
  // The byte Loader 2 answers with.
  std::uint8_t reply;
};

// line[8] is the low digit of the record type. A data frame is "00" plus the count and address
// digits (characters 1 to 6) plus the data digits, and its reply equals the checksum. For
// ":020000040008F2", the frame is 04 08 and the reply is 0xF2 + 2 = 0xF4.
Frame FrameOf(std::string_view line) {
  std::uint8_t checksum = HexByteAt(line, line.size() - 2);
  switch (line[8]) {
    case '0':
      return {HexBytes("00" + std::string(line.substr(1, 6)) + std::string(line.substr(9, line.size() - 11))),
              checksum};
    // The record also counts 02 for its length, which the frame lacks, so the frame's sum is 2
    // lower and its two's complement 2 higher than the checksum.
    case '4': return {HexBytes("04" + std::string(line.substr(11, 2))), static_cast<std::uint8_t>(checksum + 2)};
    // For ":00000001FF" the frame is the single byte 01, whose two's complement is 0xFF, equal to
    // the checksum.
    case '1': return {{0x01}, checksum};
  }
  // Any other record type has no frame, so the test fails and an empty frame is returned.
  ADD_FAILURE() << "no frame for " << line;
  return {};
}

// The indexes tie each line to its place in the carried bootstrap image: index 2 sets upper
// address 0x0008, and index 160 is the end record.
TEST(DeviceImageFrames, KnownLinesGiveTheirFramesAndReplies) {
  struct Case {
    std::size_t index;  // where the line stands in the bootstrap image
    std::string line;
    Bytes frame;
    std::uint8_t reply;
  } cases[] = {
      {2, ":020000040008F2", {0x04, 0x08}, 0xF4},
      {3,
       ":10000000FA08E80053454E4420424C4F434B0D0044",
       {0x00, 0x10, 0x00, 0x00, 0xFA, 0x08, 0xE8, 0x00, 'S', 'E', 'N', 'D', ' ', 'B', 'L', 'O', 'C', 'K', 0x0D, 0x00},
       0x44},
      {160, ":00000001FF", {0x01}, 0xFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BootstrapImageLines()[c.index], c.line);
    Frame frame = FrameOf(c.line);
    EXPECT_EQ(frame.bytes, c.frame) << c.line;
    EXPECT_EQ(frame.reply, c.reply) << c.line;
  }
}

// Each frame's reply must be the two's complement of its own bytes. The counts must add up: 2
// address frames, 158 data frames and 1 end frame make 161.
TEST(DeviceImageFrames, BootstrapImageBecomes161AcknowledgedFrames) {
  std::size_t addressFrames = 0, dataFrames = 0, endFrames = 0, dataBytes = 0;
  std::span<const std::string_view> lines = BootstrapImageLines();
  ASSERT_EQ(lines.size(), 161u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Frame frame = FrameOf(lines[i]);
    ASSERT_FALSE(frame.bytes.empty()) << lines[i];
    EXPECT_EQ(frame.reply, TwosComplementOfSum(frame.bytes)) << lines[i];
    // A reply of 0x00 is never received, so no frame may call for one.
    EXPECT_NE(frame.reply, 0x00) << "a zero reply is never received: " << lines[i];
    switch (frame.bytes[0]) {
      case 0x04:
        EXPECT_EQ(frame.bytes.size(), 2u) << lines[i];
        ++addressFrames;
        break;
      case 0x00:
        // A data frame is its type, count and two address bytes, followed by count data bytes.
        EXPECT_EQ(frame.bytes.size(), 4u + frame.bytes[1]) << lines[i];
        dataBytes += frame.bytes[1];
        ++dataFrames;
        break;
      case 0x01:
        EXPECT_EQ(frame.bytes.size(), 1u);
        EXPECT_EQ(i, lines.size() - 1) << "the end frame comes last";
        ++endFrames;
        break;
    }
  }
  EXPECT_EQ(addressFrames, 2u);
  EXPECT_EQ(dataFrames, 158u);
  EXPECT_EQ(endFrames, 1u);
  EXPECT_EQ(dataBytes, 2512u);
}

// The factory job converts the flash code with the converter of Software Uploads: its segment
// record sets segment 0, so every data record lands at its own offset, inside the 64 KiB image.
TEST(DeviceImages, FlashCodeReadsThroughTheConverterAtItsOwnOffsets) {
  // ReadHexLine keeps its address state in digits between calls, so lines must be read in order.
  std::span<const std::string_view> lines = FlashCodeImageLines();
  HexAddressDigits digits;
  HexDataRecord record;
  std::map<std::uint32_t, std::uint8_t> image;
  std::size_t dataRecords = 0, endAt = lines.size();
  // The loop stops once the end record has been read.
  for (std::size_t i = 0; i < lines.size() && endAt == lines.size(); ++i) {
    HexLineKind kind = ReadHexLine(lines[i], digits, record);
    if (kind == HexLineKind::EndOfFile) endAt = i;
    if (kind != HexLineKind::Data) continue;
    ++dataRecords;
    // Each data record's address must equal its own 16-bit offset, which shows the segment record
    // left the base at 0.
    EXPECT_EQ(record.Address, std::uint32_t{HexByteAt(lines[i], 3)} << 8 | HexByteAt(lines[i], 5));
    for (std::size_t k = 0; k < record.Count; ++k) {
      image[record.Address + static_cast<std::uint32_t>(k)] = record.Bytes[k];
    }
  }
  // The end record must be the last line.
  EXPECT_EQ(endAt, lines.size() - 1);
  EXPECT_EQ(dataRecords, 346u);
  // The 346 data records hold 5536 distinct addresses, from 0x0000 up to 0x830F.
  EXPECT_EQ(image.size(), 5536u);
  EXPECT_EQ(image.begin()->first, 0x0000u);
  EXPECT_EQ(image.rbegin()->first, 0x830Fu);
  // The image's first 16 bytes must equal this fixed sequence.
  const Bytes vectors = HexBytes("FA00CC01FFFFFFFFFA000880FFFFFFFF");
  for (std::uint32_t a = 0; a < vectors.size(); ++a) EXPECT_EQ(image[a], vectors[a]) << a;
}

}  // namespace
}  // namespace vxf
