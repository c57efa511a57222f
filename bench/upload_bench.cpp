// How much of the serial line a Software Upload uses: uploads images of 2000 and 16000 blocks to
// the simulated unit in virtual time at 38400 and 57600 baud, and prints blocks per second next
// to the wire limit (each record and the unit's request for it on the line, plus the unit's
// programming time). A program that prints figures, not a test.
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>

#include "BenchHost.h"
#include "app/Uflash.h"
#include "sim/Unit.h"
#include "sim/VirtualLink.h"

namespace {

using namespace std::chrono_literals;


void WriteHex(const std::string& path, int blocks) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  // Segment records reach the first MiB; the linear record 0010 moves the second MiB up there.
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
  std::fclose(out);
}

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
  auto tick = [&] {
    link.Advance(50ms);
    form.Timer1Timer();
  };
  form.Btn2Upload.Click();
  for (int i = 0; i < 10; ++i) tick();
  chooser.SetDirectory(dir);
  form.BtnChooseFile.Click();
  for (int i = 0; i < 10 && form.UploadState != 0; ++i) tick();

  auto wallStart = std::chrono::steady_clock::now();
  form.BtnStartRun.Click();
  link.PowerOn();
  vxf::sim::SimTime transferStart{}, transferEnd{};
  for (int i = 0; i < 2'000'000 && form.UploadState != 0; ++i) {
    tick();
    if (form.UploadState == 67 && transferStart == vxf::sim::SimTime{}) transferStart = link.Now();
    if (form.UploadState == 73 && transferEnd == vxf::sim::SimTime{}) transferEnd = link.Now();
  }
  Result result;
  result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  result.transferSeconds = std::chrono::duration<double>(transferEnd - transferStart).count();
  result.blocks = form.BlockCount;
  result.ok = form.Label15.Caption().rfind("Checksums match", 0) == 0 ||
              form.Label15.Caption() == "Software Upload complete";
  return result;
}

}  // namespace

int main() {
  std::string dir = (std::filesystem::temp_directory_path() / "vxf-upload-bench").string();
  std::filesystem::create_directories(dir);
  std::printf("%8s %7s %12s %12s %11s %9s %s\n", "blocks", "baud", "blocks/s", "wire limit/s", "of limit", "CPU s", "verdict");
  for (int blocks : {2000, 16000}) {
    WriteHex(dir + "/bench.h86", blocks);
    for (const char* baud : {"38400", "57600"}) {
      Result r = Upload(dir, baud);
      double rate = std::stod(baud);
      // Each record (135 bytes) and the request for the next ("SEND BLOCK" and CR), 10 bits a
      // byte, plus the unit's 1.5 ms of programming.
      double perBlock = (135 + 11) * 10 / rate + 0.0015;
      double achieved = r.blocks / r.transferSeconds;
      std::printf("%8d %7s %12.1f %12.1f %10.0f%% %9.2f %s\n", r.blocks, baud, achieved, 1 / perBlock,
                  100 * achieved * perBlock, r.wallSeconds, r.ok ? "ok" : "FAILED");
    }
  }
  std::filesystem::remove_all(dir);
  return 0;
}
