// How long the image preparation takes inside its sequencer ticks, next to two common HEX to
// binary converters run on the same data in the same run: a 2 MiB firmware as 16-byte Intel HEX
// data records, converted into the 4 MiB flash image and then into a block file.
//
// Our converter reads the extended address records by the rules stored files rely on (type 04
// 0010 adds 1 MiB, the first digit of type 02 is the 64 KiB segment), which reach the upper MiB
// only by combining both kinds; the other tools read them by the general rules, under which
// that combination means something else. So each side gets the framing it reads correctly: the
// same 131072 data lines, with 33 extended address lines that differ. The outputs are compared.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "image/HexToImage.h"
#include "image/ImageToBlocks.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 5;
constexpr std::size_t kDataSize = 2 * 1024 * 1024;
constexpr std::size_t kRecordSize = 16;

std::string HexRecord(unsigned type, unsigned offset, const std::uint8_t* data, std::size_t size) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string line = ":";
  unsigned sum = 0;
  auto put = [&](unsigned byte) {
    line += kDigits[byte >> 4];
    line += kDigits[byte & 0xF];
    sum += byte;
  };
  put(static_cast<unsigned>(size));
  put(offset >> 8);
  put(offset & 0xFF);
  put(type);
  for (std::size_t i = 0; i < size; ++i) put(data[i]);
  put((0x100 - sum % 0x100) % 0x100);
  return line + "\r\n";
}

std::string ExtendedRecord(unsigned type, unsigned value) {
  const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
  return HexRecord(type, 0, bytes, 2);
}

// The data lines of one 64 KiB window of the data.
void AppendWindow(std::string& text, const std::vector<std::uint8_t>& data, std::size_t window) {
  for (std::size_t offset = 0; offset < 0x10000; offset += kRecordSize) {
    text += HexRecord(0, static_cast<unsigned>(offset), &data[window * 0x10000 + offset], kRecordSize);
  }
}

std::string OurFraming(const std::vector<std::uint8_t>& data) {
  std::string text;
  for (unsigned window = 0; window < 32; ++window) {
    if (window == 16) text += ExtendedRecord(4, 0x0010);
    text += ExtendedRecord(2, (window % 16) << 12);
    AppendWindow(text, data, window);
  }
  return text + HexRecord(1, 0, nullptr, 0);
}

std::string GeneralFraming(const std::vector<std::uint8_t>& data) {
  std::string text;
  for (unsigned window = 0; window < 32; ++window) {
    text += ExtendedRecord(4, window);
    AppendWindow(text, data, window);
  }
  return text + HexRecord(1, 0, nullptr, 0);
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::vector<std::uint8_t> bytes(in ? static_cast<std::size_t>(in.tellg()) : 0);
  in.seekg(0).read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Runs a tool to its end with its normal output discarded; returns the exit status.
int RunTool(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child;
  int status = -1;
  if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    waitpid(child, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
  return status;
}

struct ToolResult {
  std::string name;
  double milliseconds = 0;
  bool ran = false;
  bool agrees = false;
};

ToolResult TimeTool(const std::string& name, const std::vector<std::string>& arguments, const std::string& output,
                    const std::vector<std::uint8_t>& expected) {
  ToolResult result{name};
  std::vector<double> times;
  for (int run = 0; run <= kRuns; ++run) {  // run 0 warms up
    std::filesystem::remove(output);
    Clock::time_point start = Clock::now();
    if (RunTool(arguments) != 0) return result;
    if (run > 0) times.push_back(Milliseconds(Clock::now() - start));
  }
  result.ran = true;
  result.milliseconds = Median(times);
  result.agrees = ReadFile(output) == expected;
  return result;
}

}  // namespace

int main() {
  using namespace vxf;
  char pattern[] = "/tmp/vxf-image-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::filesystem::path dir = pattern;
  const std::string ourHex = dir / "ours.h86", generalHex = dir / "general.hex", bin = dir / "ours.bin",
                    vxf = dir / "ours.vxf", toolBin = dir / "tool.bin";

  std::vector<std::uint8_t> data(kDataSize);
  std::uint32_t state = 2463534242u;
  for (auto& byte : data) {
    state ^= state << 13, state ^= state >> 17, state ^= state << 5;
    byte = static_cast<std::uint8_t>(state);
  }
  const std::string ourText = OurFraming(data), generalText = GeneralFraming(data);
  WriteFile(ourHex, ourText);
  WriteFile(generalHex, generalText);

  const char* stageNames[] = {"CreateEmptyImage (4 MiB of 0xFF)", "ConvertHexToImage", "create block file",
                              "ConvertImageToBlockFile", "whole chain"};
  std::vector<double> stageTimes[5];
  BlockFileSummary summary;
  HexConversionSummary hexSummary;
  bool imageAgrees = false;
  for (int run = 0; run <= kRuns; ++run) {
    ImageFile image;
    BlockFile blocks;
    Clock::time_point t0 = Clock::now();
    CreateEmptyImage(image, bin, true);
    Clock::time_point t1 = Clock::now();
    hexSummary = ConvertHexFileToImage(ourHex, image);
    Clock::time_point t2 = Clock::now();
    blocks.Create(vxf);
    Clock::time_point t3 = Clock::now();
    summary = ConvertImageToBlockFile(image, blocks);
    Clock::time_point t4 = Clock::now();
    blocks.Close();
    if (run == 0) {
      std::vector<std::uint8_t> produced = ReadFile(bin);
      imageAgrees = produced.size() == 4u * 1024 * 1024 && std::equal(data.begin(), data.end(), produced.begin()) &&
                    std::all_of(produced.begin() + kDataSize, produced.end(), [](std::uint8_t b) { return b == 0xFF; });
      continue;
    }
    Clock::time_point marks[] = {t0, t1, t2, t3, t4};
    for (int s = 0; s < 4; ++s) stageTimes[s].push_back(Milliseconds(marks[s + 1] - marks[s]));
    stageTimes[4].push_back(Milliseconds(t4 - t0));
  }

  std::printf(
      "Input: %zu data bytes in %zu data records of %zu bytes; Intel HEX text of %zu bytes "
      "(%zu for the other tools' framing)\n",
      kDataSize, hexSummary.DataRecords, kRecordSize, ourText.size(), generalText.size());
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
  std::printf("NOTE: built with sanitizers or without optimisation; the figures are not representative\n");
#endif
  std::printf("Median of %d runs after one warm-up run, files under /tmp\n\n", kRuns);
  std::printf("%-36s %10s\n", "our stage", "ms");
  for (int s = 0; s < 5; ++s) std::printf("%-36s %10.2f\n", stageNames[s], Median(stageTimes[s]));
  std::printf("  -> %d records, trailer %s, image %s\n\n", summary.BlockCount, summary.ImageChecksumText.c_str(),
              imageAgrees ? "holds the data" : "DIFFERS FROM THE DATA");

  const double ourHexToBinary = Median(stageTimes[0]) + Median(stageTimes[1]);
  const double ourChain = Median(stageTimes[4]);
  std::vector<std::uint8_t> expected(data);  // the tools start at the lowest address, 0, and end at the last byte
  ToolResult tools[] = {
      TimeTool("objcopy -I ihex -O binary", {"objcopy", "-I", "ihex", "-O", "binary", generalHex, toolBin}, toolBin,
               expected),
      TimeTool("srec_cat -Intel -o -Binary", {"srec_cat", generalHex, "-Intel", "-o", toolBin, "-Binary"}, toolBin,
               expected),
  };
  std::printf("%-36s %10s %18s %18s %8s\n", "HEX -> binary", "ms", "x our HEX->binary", "x our whole chain", "output");
  std::printf("%-36s %10.2f %18s %18s %8s\n", "ours (CreateEmpty + ConvertHex)", ourHexToBinary, "1.0", "",
              imageAgrees ? "ok" : "WRONG");
  for (const ToolResult& tool : tools) {
    if (!tool.ran) {
      std::printf("%-36s %10s\n", tool.name.c_str(), "not run (missing or failed)");
      continue;
    }
    std::printf("%-36s %10.2f %18.1f %18.1f %8s\n", tool.name.c_str(), tool.milliseconds,
                tool.milliseconds / ourHexToBinary, tool.milliseconds / ourChain, tool.agrees ? "same" : "DIFFERS");
  }

  std::filesystem::remove_all(dir);
  return imageAgrees ? 0 : 1;
}
