// Our Intel HEX to image conversion against two independent converters, on inputs inside the
// address rules where they all agree: plain 16-bit offsets, type 02 segments on 64 KiB
// boundaries, and type 04 values 0000 and 0010. The tools write zeros into gaps and start their
// output at some address of their own choosing, while ours is the whole flash with 0xFF in the
// gaps, so the data bytes are kept clear of 0x00 and 0xFF and the tool's output is aligned at the
// highest address written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "image/HexToImage.h"
#include "image_test_files.h"

namespace vxf {
namespace {

using testing::ReadWholeFile;
using testing::SameBytes;
using testing::ScratchDirectory;
using testing::WriteWholeFile;

constexpr std::size_t kImageSize = 4 * 1024 * 1024;

bool ToolPresent(const char* name) {
  return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

std::string HexRecord(std::uint8_t type, std::uint16_t offset, const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(data.size()), static_cast<std::uint8_t>(offset >> 8),
                                     static_cast<std::uint8_t>(offset), type};
  bytes.insert(bytes.end(), data.begin(), data.end());
  unsigned sum = 0;
  std::string line = ":";
  char pair[3];
  for (std::uint8_t byte : bytes) {
    std::snprintf(pair, sizeof pair, "%02X", byte);
    line += pair;
    sum += byte;
  }
  std::snprintf(pair, sizeof pair, "%02X", (0x100 - sum % 0x100) % 0x100);
  return line + pair + "\r\n";
}

// A HEX file and the image it stands for.
struct Input {
  std::string text;
  std::vector<std::uint8_t> image = std::vector<std::uint8_t>(kImageSize, 0xFF);
  std::size_t dataBytes = 0;
  std::size_t highest = 0;  // one past the last byte written
};

// Records of 1 to 32 bytes, each in its own 256-byte slot of the 64 KiB window at `base`, so
// that no two overlap and none crosses a 64 KiB boundary.
void AddRecords(Input& input, std::uint32_t base, std::mt19937& random) {
  std::vector<std::uint16_t> slots(256);
  for (std::size_t i = 0; i < slots.size(); ++i) slots[i] = static_cast<std::uint16_t>(i * 256);
  std::shuffle(slots.begin(), slots.end(), random);
  for (std::size_t r = 0; r < 40; ++r) {
    std::size_t length = 1 + random() % 32;
    std::uint16_t offset = static_cast<std::uint16_t>(slots[r] + random() % (256 - length + 1));
    std::vector<std::uint8_t> data(length);
    for (auto& byte : data) byte = static_cast<std::uint8_t>(1 + random() % 254);
    input.text += HexRecord(0, offset, data);
    std::copy(data.begin(), data.end(), input.image.begin() + base + offset);
    input.dataBytes += length;
    input.highest = std::max<std::size_t>(input.highest, base + offset + length);
  }
}

std::vector<Input> Inputs() {
  std::mt19937 random(2024);
  std::vector<Input> inputs(3);
  AddRecords(inputs[0], 0, random);

  std::vector<std::uint8_t> segments = {3, 0, 15, 8, 1};
  for (std::uint8_t s : segments) {
    inputs[1].text += HexRecord(2, 0, {static_cast<std::uint8_t>(s << 4), 0x00});
    AddRecords(inputs[1], s * 0x10000u, random);
  }

  for (std::uint8_t upper : {0x10, 0x00}) {
    inputs[2].text += HexRecord(4, 0, {0x00, upper});
    AddRecords(inputs[2], upper == 0x10 ? 0x100000u : 0u, random);
  }
  for (Input& input : inputs) input.text += HexRecord(1, 0, {});
  return inputs;
}

// The tool's output placed into a flash image, its gaps read as erased flash.
std::vector<std::uint8_t> AsFlashImage(const std::vector<std::uint8_t>& output, std::size_t highest,
                                       std::size_t& dataBytes) {
  std::vector<std::uint8_t> image(kImageSize, 0xFF);
  std::size_t start = highest - output.size();
  dataBytes = 0;
  for (std::size_t i = 0; i < output.size(); ++i) {
    if (output[i] == 0x00) continue;
    image[start + i] = output[i];
    ++dataBytes;
  }
  return image;
}

TEST(ImageCrossCheck, AgreesWithIndependentConverters) {
  const bool haveSrecCat = ToolPresent("srec_cat"), haveObjcopy = ToolPresent("objcopy");
  if (!haveSrecCat && !haveObjcopy) GTEST_SKIP() << "neither srec_cat nor objcopy is installed";
  ScratchDirectory dir;
  const std::string hex = dir.File("in.hex"), ours = dir.File("ours.bin"), theirs = dir.File("theirs.bin");
  std::size_t number = 0;
  for (const Input& input : Inputs()) {
    SCOPED_TRACE("input " + std::to_string(number++));
    WriteWholeFile(hex, input.text);
    ImageFile image;
    CreateEmptyImage(image, ours, true);
    ConvertHexFileToImage(hex, image);
    image.Close();
    const std::vector<std::uint8_t> ourImage = ReadWholeFile(ours);
    EXPECT_TRUE(SameBytes(ourImage, input.image));

    std::vector<std::string> commands;
    if (haveSrecCat) commands.push_back("srec_cat '" + hex + "' -Intel -o '" + theirs + "' -Binary");
    if (haveObjcopy) commands.push_back("objcopy -I ihex -O binary '" + hex + "' '" + theirs + "'");
    for (const std::string& command : commands) {
      std::filesystem::remove(theirs);
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
      std::size_t theirDataBytes = 0;
      std::vector<std::uint8_t> theirImage = AsFlashImage(ReadWholeFile(theirs), input.highest, theirDataBytes);
      EXPECT_EQ(theirDataBytes, input.dataBytes) << command;
      EXPECT_TRUE(SameBytes(ourImage, theirImage)) << command;
    }
  }
}

}  // namespace
}  // namespace vxf
