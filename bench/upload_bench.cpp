// How much of the serial line a Software Upload uses: uploads images of 2000 and 16000 blocks to
// the simulated unit in virtual time at 38400 and 57600 baud, and prints blocks per second next
// to the wire limit (each record and the unit's request for it on the line, plus the unit's
// programming time). Virtual time moves in steps of 100 us with the message queue worked through
// after each, as a real loop handles a notification when it comes; the window's timer ticks every
// 50 ms. A last row does the same in real time: vxfflash-cli through the serial driver to
// vxfflash-unit on a pseudo-terminal, which paces its bytes at the rate set. A program that prints
// figures, not a test.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "BenchHost.h"
#include "BenchImage.h"
#include "app/Uflash.h"
#include "sim/Unit.h"
#include "sim/VirtualLink.h"

namespace {

using namespace std::chrono_literals;

using vxf::bench::WriteHex;

struct Result {
  double transferSeconds = 0;
  double wallSeconds = 0;
  int blocks = 0;
  bool ok = false;
};

Result Upload(const std::string& dir, const char* baud) {
  vxf::bench::BenchHost host;
  host.printMessages = true;
  host.file = "bench.h86";
  vxf::sim::Unit unit;
  vxf::sim::VirtualLink link(host, unit, 1);
  vxf::TForm2 chooser(host, dir + "/VXFflash.set", dir);
  vxf::TForm1 form(host, link, dir + "/");
  form.AttachChooser(chooser);
  form.Activate();
  form.BaudRateBox.SelectItem(baud);
  // From the first request of the transfer to the unit's request after the last record.
  vxf::sim::SimTime transferStart{}, transferEnd{};
  auto observe = [&] {
    if (form.UploadState == 67 && transferStart == vxf::sim::SimTime{}) transferStart = link.Now();
    if (form.UploadState >= 73 && form.UploadState <= 75 && transferEnd == vxf::sim::SimTime{})
      transferEnd = link.Now();
  };
  auto tick = [&] {
    for (int step = 0; step < 500; ++step) {
      link.Advance(100us);
      host.ProcessMessages();
      observe();
    }
    form.Timer1Timer();
    observe();
  };
  form.Btn2Upload.Click();
  for (int i = 0; i < 10; ++i) tick();
  chooser.SetDirectory(dir);
  form.BtnChooseFile.Click();
  for (int i = 0; i < 10 && form.UploadState != 0; ++i) tick();

  auto wallStart = std::chrono::steady_clock::now();
  form.BtnStartRun.Click();
  link.PowerOn();
  for (int i = 0; i < 2'000'000 && form.UploadState != 0; ++i) tick();
  Result result;
  result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  result.transferSeconds = std::chrono::duration<double>(transferEnd - transferStart).count();
  result.blocks = form.BlockCount;
  // The unit's flash must hold the image the conversion made, byte for byte, and the unit's own
  // checksum must have matched.
  std::ifstream image(dir + "/bench.BIN", std::ios::binary);
  std::vector<std::uint8_t> expected((std::istreambuf_iterator<char>(image)), std::istreambuf_iterator<char>());
  auto flash = unit.Memory().Bytes();
  bool identical = std::equal(flash.begin(), flash.end(), expected.begin(), expected.end());
  result.ok = identical && form.Label15.Caption() == "Checksums match, Upload successful";
  return result;
}

// The transfer in real time: vxfflash-cli uploads `blocks` blocks to vxfflash-unit on a
// pseudo-terminal; blocks per second between its 10% and 90% progress lines.
Result RealTimeUpload(const std::string& dir, int blocks, const char* baud) {
  Result result;
  std::string link = dir + "/unit", flash = dir + "/flash.bin", config = dir + "/config";
  std::filesystem::create_directories(config + "/vxfflash");
  std::ofstream(config + "/vxfflash/ports") << "COM1=" << link << "\n";
  WriteHex(dir + "/rt.h86", blocks);
  int fromUnit[2];
  if (::pipe(fromUnit) != 0) return result;
  pid_t unit = ::fork();
  if (unit == 0) {
    ::dup2(fromUnit[1], 1);
    ::close(fromUnit[0]);
    ::execl(VXF_UNIT_PROGRAM, VXF_UNIT_PROGRAM, "--link", link.c_str(), "--quiet", "--erase-ms", "100",
            "--power-on-delay", "100", "--flash-out", flash.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fromUnit[1]);
  char line[512];
  FILE* unitOut = ::fdopen(fromUnit[0], "r");
  if (unitOut == nullptr || std::fgets(line, sizeof line, unitOut) == nullptr) return result;  // its terminal's path
  std::string command = "XDG_CONFIG_HOME='" + config + "' '" VXF_CLI_PROGRAM "' upload --port 1 --baud " + baud +
                        " --app-dir '" + dir + "' '" + dir + "/rt.h86' </dev/null 2>&1";
  auto wallStart = std::chrono::steady_clock::now();
  FILE* cli = ::popen(command.c_str(), "r");
  std::optional<std::pair<int, std::chrono::steady_clock::time_point>> first, last;
  std::string verdict;
  while (cli != nullptr && std::fgets(line, sizeof line, cli) != nullptr) {
    auto now = std::chrono::steady_clock::now();
    int sent = 0, of = 0;
    if (const char* at = std::strstr(line, "Sending block ");
        at != nullptr && std::sscanf(at, "Sending block %d of %d", &sent, &of) == 2) {
      if (!first && sent * 10 >= of) first = {{sent, now}};
      if (sent * 10 <= of * 9) last = {{sent, now}};
    }
    if (std::strstr(line, "succeeded:") != nullptr || std::strstr(line, "failed:") != nullptr) verdict = line;
  }
  int status = cli != nullptr ? ::pclose(cli) : -1;
  ::kill(unit, SIGTERM);
  ::waitpid(unit, nullptr, 0);
  std::fclose(unitOut);
  result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  if (first && last && last->first > first->first) {
    result.blocks = last->first - first->first;
    result.transferSeconds = std::chrono::duration<double>(last->second - first->second).count();
  }
  std::ifstream image(dir + "/rt.BIN", std::ios::binary), written(flash, std::ios::binary);
  std::vector<std::uint8_t> expected((std::istreambuf_iterator<char>(image)), std::istreambuf_iterator<char>());
  std::vector<std::uint8_t> got((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  result.ok = status == 0 && !expected.empty() && got == expected;
  if (!result.ok) std::fprintf(stderr, "real-time upload: %s", verdict.c_str());
  return result;
}

void PrintRow(const char* what, int blocks, const char* baud, const Result& r) {
  double rate = std::stod(baud);
  // Each record (135 bytes) and the request for the next ("SEND BLOCK" and CR), 10 bits a
  // byte, plus the unit's 1.5 ms of programming.
  double perBlock = (135 + 11) * 10 / rate + 0.0015;
  double achieved = r.transferSeconds > 0 ? r.blocks / r.transferSeconds : 0;
  std::printf("%-10s %8d %7s %12.1f %12.1f %10.0f%% %9.2f %s\n", what, blocks, baud, achieved, 1 / perBlock,
              100 * achieved * perBlock, r.wallSeconds, r.ok ? "ok" : "FAILED");
}

}  // namespace

int main() {
  std::string dir = (std::filesystem::temp_directory_path() / "vxf-upload-bench").string();
  std::filesystem::create_directories(dir);
  std::printf("%-10s %8s %7s %12s %12s %11s %9s %s\n", "time", "blocks", "baud", "blocks/s", "wire limit/s", "of limit",
              "wall s", "verdict");
  bool allOk = true;
  for (int blocks : {2000, 16000}) {
    WriteHex(dir + "/bench.h86", blocks);
    for (const char* baud : {"38400", "57600"}) {
      Result r = Upload(dir, baud);
      PrintRow("virtual", r.blocks, baud, r);
      allOk = allOk && r.ok;
    }
  }
  for (const char* baud : {"38400", "57600"}) {
    Result r = RealTimeUpload(dir, 400, baud);
    PrintRow("real", 400, baud, r);
    allOk = allOk && r.ok;
  }
  std::filesystem::remove_all(dir);
  return allOk ? 0 : 1;
}
