// A fault campaign: runs Software and Factory Bootstrap Uploads through the window's own logic
// against the simulated unit in virtual time, each with a random fault of the unit, its line or
// its adapter, and for those that fail one Repeat Upload (or the job again from the opening
// panel) with the faults gone. Every run is sorted by what the operator would be left with:
//
//   identical     the job succeeded and the unit's flash holds the image
//   not verified  the job succeeded, the flash differs, and nothing checked it (an image under
//                 2000 blocks is not queried; a factory job is never queried)
//   clear         the job failed with its reason shown and a way back offered
//   WRONG         a success while a verified flash differs, a success the fault rules out, a
//                 failure with no fault to explain it, or a repeat without faults that fails
//   NO WAY OUT    the job stopped with only Close left
//   HANG          no verdict within the virtual-time bound
//   CRASH         the run died (each run is a process of its own)
//
// A program that prints figures, not a test: bench/fault-campaign --runs N --seed S [--verbose]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "BenchHost.h"
#include "app/Uflash.h"
#include "factory/DeviceImages.h"
#include "sim/Unit.h"
#include "sim/VirtualLink.h"

namespace {

using namespace std::chrono_literals;
using vxf::sim::SimTime;

// Main draws a software run's fault from every value but the last two before Count, so WrongId and
// BadAcks must stay just before Count. Count also sizes the name array and main's tables.
enum class Fault {
  None,
  Noise01,  // 0.1% of bytes hit, both directions
  Noise1,   // 1% of bytes hit, both directions
  Drops,
  Delays,
  LineErrors,
  Breaks,
  PowerLoss,
  AdapterPull,
  Silence,
  UploadFailed,
  EraseError,
  EraseTimeout,
  StuckByte,
  NeverPowers,
  WrongId,  // factory only
  BadAcks,  // factory only
  Count
};

// Indexed by the enum's value, so kNames must list the names in the enum's order.
const char* FaultName(Fault fault) {
  static constexpr std::array<const char*, static_cast<int>(Fault::Count)> kNames = {
      "none",           "noise 0.1%", "noise 1%",    "dropped bytes", "delays",        "line errors",
      "breaks",         "power lost", "adapter out", "silence",       "UPLOAD FAILED", "erase error",
      "erase time-out", "stuck byte", "never on",    "wrong id byte", "bad acks"};
  return kNames[static_cast<int>(fault)];
}

// Main's table columns and totals index by these values in this order (0 identical through 6
// crash), so reordering shifts every printed column.
enum class Verdict { Identical, NotVerified, Clear, Wrong, NoWayOut, Hang, Crash, Count };
const char* VerdictName(Verdict v) {
  static constexpr const char* kNames[] = {"identical",  "not verified", "clear", "WRONG",
                                           "NO WAY OUT", "HANG",         "CRASH"};
  return kNames[static_cast<int>(v)];
}

// What a run tells the parent through its pipe.
struct Report {
  // Defaults to Crash, so a Report{} left by a failed pipe or a short read counts as a crash.
  Verdict verdict = Verdict::Crash;
  bool succeededFirst = false;  // the first attempt, before any repeat
  bool repeated = false;
  // A fixed array rather than a string, so the whole struct can go through the pipe as raw bytes.
  // Finish truncates longer text to 199 characters plus the terminator.
  char detail[200] = {};
};

struct Plan {
  bool factory = false;
  int blocks = 0;  // of the software image
  Fault fault = Fault::None;
  // Drives both the image bytes and the fault draw, so the same seed rebuilds the same run.
  std::uint64_t seed = 0;
};

// WriteHex places the image here and SoftwareFlash expects it here; the two must agree.
constexpr std::uint32_t kImageBase = 0x10000;

// Example with seed 0: at 0 gives 0, at 1 gives 7, at 251 gives (1757 + 1) & 0xFF = 222. The
// at/251 term keeps one 256-byte stretch from repeating the one before it: at 256 gives 1, not 0.
std::uint8_t ImageByte(std::uint64_t seed, std::size_t at) {
  return static_cast<std::uint8_t>((at * 7 + seed * 13 + at / 251) & 0xFF);
}

// Data records of 16 bytes from kImageBase, placed by segment records (the images stay in the
// first MiB).
void WriteHex(const std::string& path, int blocks, std::uint64_t seed) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  const std::size_t size = static_cast<std::size_t>(blocks) * 128;
  // No 4-bit segment can equal 0x10000, so the first record always gets a segment record before
  // it. At 0x10000 that is segment 1, written as :020000021000EC.
  unsigned segment = 0x10000;
  for (std::size_t offset = 0; offset < size; offset += 16) {
    std::uint32_t at = kImageBase + static_cast<std::uint32_t>(offset);
    // Bits 16 to 19 of the address choose the segment. Each 64 KiB crossing emits a type 02 record
    // whose value is segment << 12, written as the byte segment << 4 followed by 00.
    if (((at >> 16) & 0xF) != segment) {
      segment = (at >> 16) & 0xF;
      // Byte count 2 plus type 2 plus the high value byte; the low byte is 0. The checksum is the
      // two's complement of that sum's low byte.
      unsigned sum = 2 + 2 + (segment << 4);
      std::fprintf(out, ":02000002%02X00%02X\r\n", (segment << 4) & 0xFF, (0x100 - (sum & 0xFF)) & 0xFF);
    }
    // The record length 16 plus both address bytes (type 0 adds nothing); the data bytes are added
    // in the loop.
    unsigned sum = 16 + ((at >> 8) & 0xFF) + (at & 0xFF);
    // Only the low 16 bits go into the record; the last segment record supplies the rest.
    std::fprintf(out, ":10%04X00", at & 0xFFFF);
    for (std::size_t i = 0; i < 16; ++i) {
      unsigned byte = ImageByte(seed, offset + i);
      sum += byte;
      std::fprintf(out, "%02X", byte);
    }
    std::fprintf(out, "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
  }
  std::fprintf(out, ":00000001FF\r\n");
  std::fclose(out);
}

// The flash a correct software upload leaves: 0xFF everywhere except the image bytes from
// kImageBase on.
std::vector<std::uint8_t> SoftwareFlash(int blocks, std::uint64_t seed) {
  std::vector<std::uint8_t> flash(vxf::sim::Flash::kSize, 0xFF);
  for (std::size_t i = 0; i < static_cast<std::size_t>(blocks) * 128; ++i) flash[kImageBase + i] = ImageByte(seed, i);
  return flash;
}

// The flash code as the factory job's conversion places it: each data record at its own 16-bit
// address (the image's extended address records do not move it).
std::vector<std::uint8_t> FactoryFlash() {
  // Record layout: characters 1-2 hold the count, 3-6 the address, 7-8 the type, and the data
  // starts at 9. A line :10012300... puts 16 bytes at 0x0123.
  std::vector<std::uint8_t> flash(vxf::sim::Flash::kSize, 0xFF);
  for (std::string_view line : vxf::FlashCodeImageLines()) {
    // Only type 00 data records carry bytes; the address and end records are skipped.
    if (line.substr(7, 2) != "00") continue;
    auto byte = [&](std::size_t at) {
      return static_cast<std::uint8_t>(std::stoul(std::string(line.substr(at, 2)), nullptr, 16));
    };
    std::size_t count = byte(1), address = byte(3) * 256u + byte(5);
    for (std::size_t i = 0; i < count; ++i) flash[address + i] = byte(9 + 2 * i);
  }
  return flash;
}

// The faults of one run, drawn from its seed.
void Inject(const Plan& plan, vxf::sim::UnitOptions& options, std::mt19937_64& random, int blocks) {
  auto pick = [&](std::uint64_t low, std::uint64_t high) {
    return std::uniform_int_distribution<std::uint64_t>(low, high)(random);
  };
  vxf::sim::FaultOptions& faults = options.faults;
  // Rough byte counts of a job's traffic in each direction, so drawn byte positions fall inside
  // it. For example, 300 blocks give 40900 bytes out and 3700 in.
  const std::uint64_t bytesOut = static_cast<std::uint64_t>(blocks) * 135 + 400,
                      bytesIn = static_cast<std::uint64_t>(blocks) * 12 + 100;
  // Drawn for every fault, so the later draws of each fault come from the same place in the
  // stream. The max keeps the range 0..0 when blocks is 0.
  const std::uint32_t anyBlock =
      static_cast<std::uint32_t>(pick(0, static_cast<std::uint64_t>(std::max(blocks - 1, 0))));
  switch (plan.fault) {
    case Fault::None: break;
    case Fault::Noise01:
    case Fault::Noise1: {
      double rate = plan.fault == Fault::Noise01 ? 0.001 : 0.01;
      // Each direction gets its own noise seed, so the two streams of hits are drawn
      // independently.
      faults.fromUtility.noise = {rate, pick(1, 1u << 30), 135};
      faults.fromUnit.noise = {rate, pick(1, 1u << 30), 135};
      break;
    }
    case Fault::Drops:
      // One to four pairs, each dropping one byte going to the unit and one coming back.
      for (int i = 0, n = static_cast<int>(pick(1, 4)); i < n; ++i) {
        faults.fromUtility.bytes.push_back({pick(1, bytesOut), vxf::sim::ByteFaultKind::Drop, 0x01, {}});
        faults.fromUnit.bytes.push_back({pick(1, bytesIn), vxf::sim::ByteFaultKind::Drop, 0x01, {}});
      }
      break;
    case Fault::Delays:
      for (int i = 0, n = static_cast<int>(pick(1, 3)); i < n; ++i)
        faults.fromUtility.bytes.push_back(
            {pick(1, bytesOut), vxf::sim::ByteFaultKind::Delay, 0x01, std::chrono::milliseconds(pick(10, 2000))});
      break;
    case Fault::LineErrors:
      // A background error rate of 0.1% or 1%, plus one to three errors at chosen received bytes.
      // Their kinds are the LineErrorKind values 0 to 2.
      faults.lineErrors.noise = {pick(0, 1) ? 0.001 : 0.01, pick(1, 1u << 30)};
      for (int i = 0, n = static_cast<int>(pick(1, 3)); i < n; ++i)
        faults.lineErrors.bytes.push_back({pick(1, bytesIn), static_cast<vxf::sim::LineErrorKind>(pick(0, 2))});
      break;
    case Fault::Breaks:
      for (int i = 0, n = static_cast<int>(pick(1, 3)); i < n; ++i)
        faults.lineErrors.bytes.push_back({pick(1, bytesIn), vxf::sim::LineErrorKind::Break});
      // A break at power-up as well, so the handshake also meets one.
      faults.lineErrors.atPowerUp = vxf::sim::LineErrorKind::Break;
      break;
    case Fault::PowerLoss: {
      vxf::sim::PowerLoss loss;
      loss.point = static_cast<vxf::sim::PowerLossPoint>(pick(0, 3));
      // A Time point gets up to 20 s; the other points get up to 2.5 s.
      loss.after = std::chrono::milliseconds(pick(0, loss.point == vxf::sim::PowerLossPoint::Time ? 20000 : 2500));
      loss.afterBlocks = anyBlock;
      loss.offFor = std::chrono::milliseconds(pick(500, 5000));
      faults.powerLoss = loss;
      break;
    }
    case Fault::AdapterPull:
      faults.adapterPull = vxf::sim::AdapterPull{anyBlock, std::chrono::milliseconds(pick(1000, 10000))};
      break;
    case Fault::Silence: faults.silentAfterBlocks = anyBlock; break;
    case Fault::UploadFailed: faults.failAfterBlocks = anyBlock; break;
    case Fault::EraseError:
      faults.eraseErrors.push_back(
          {static_cast<std::uint32_t>(pick(0, 63)), static_cast<std::uint16_t>(pick(1, 0xFFFF))});
      break;
    case Fault::EraseTimeout: faults.eraseTimeoutSector = static_cast<std::uint32_t>(pick(0, 63)); break;
    case Fault::StuckByte:
      // A factory job may hit any flash byte. A software job's stuck byte lies inside the image,
      // so it hits data the upload writes.
      faults.stuckFlashByte =
          plan.factory ? static_cast<std::uint32_t>(pick(0, vxf::sim::Flash::kSize - 1))
                       : kImageBase + static_cast<std::uint32_t>(pick(0, static_cast<std::uint64_t>(blocks) * 128 - 1));
      break;
    case Fault::NeverPowers: faults.neverPowersUp = true; break;
    case Fault::WrongId: {
      std::uint8_t id = 0xD5;
      while (id == 0xD5 || id == 0xB5 || id == 0) id = static_cast<std::uint8_t>(pick(1, 255));
      options.identificationByte = id;
      break;
    }
    case Fault::BadAcks:
      faults.bootstrap.badAcknowledgements.push_back(
          {static_cast<std::uint32_t>(pick(1, 161)), static_cast<std::uint32_t>(pick(1, 6))});
      break;
    case Fault::Count: break;
  }
}

// Whether a success is impossible under the fault as drawn: the unit cannot have taken the
// whole image.
bool RulesOutSuccess(const Plan& plan, const vxf::sim::UnitOptions& options, int blocks) {
  const vxf::sim::FaultOptions& faults = options.faults;
  switch (plan.fault) {
    case Fault::NeverPowers:
    case Fault::WrongId:
    // These three faults fail the job whatever was drawn.
    case Fault::EraseTimeout: return true;
    case Fault::Silence:
      // Inject draws these block counts below `blocks`, so the test holds whenever the fault is
      // set. Example: silence after block 120 of a 300-block image.
      return faults.silentAfterBlocks && *faults.silentAfterBlocks < static_cast<std::uint32_t>(blocks);
    case Fault::UploadFailed:
      return faults.failAfterBlocks && *faults.failAfterBlocks < static_cast<std::uint32_t>(blocks);
    case Fault::AdapterPull:
      return faults.adapterPull && faults.adapterPull->afterBlocks < static_cast<std::uint32_t>(blocks);
    case Fault::BadAcks:
      // Only the first entry is checked; Inject pushes exactly one.
      return !faults.bootstrap.badAcknowledgements.empty() && faults.bootstrap.badAcknowledgements[0].times >= 5;
    default: return false;
  }
}

class Run {
 public:
  // Members initialise in declaration order, so plan_ is set before Options() reads it for unit_.
  // host_ and unit_ exist before link_ and the forms take them by reference.
  Run(const Plan& plan, const std::string& dir, bool capture = false) : plan_(plan), dir_(dir), unit_(Options()) {
    link_ = std::make_unique<vxf::sim::VirtualLink>(host_, unit_, 1);
    chooser_ = std::make_unique<vxf::TForm2>(host_, dir + "/VXFflash.set", dir);
    form_ = std::make_unique<vxf::TForm1>(host_, *link_, dir + "/");
    form_->AttachChooser(*chooser_);
    form_->Activate();
    if (capture) form_->BtnCaptureFile.Click();
    // ShowModal answers the chooser with this name, the file StartFromOpeningPanel writes.
    host_.file = "fw.h86";
  }

  Report Go() {
    Report report;
    std::mt19937_64 random(plan_.seed);
    // Factory faults are drawn as if the job had 4 blocks, so block-indexed faults fall early.
    int blocks = plan_.factory ? 4 : plan_.blocks;  // factory faults fall in its first few blocks
    Inject(plan_, unit_.Options(), random, blocks);
    // Judged against the faults as drawn, before the attempt runs.
    bool mustFail = RulesOutSuccess(plan_, unit_.Options(), blocks);
    std::optional<bool> first = Attempt(false);
    if (!first) return Finish(report, Verdict::Hang, "no verdict");
    report.succeededFirst = *first;
    if (*first) {
      if (mustFail) return Finish(report, Verdict::Wrong, "succeeded although the fault rules it out");
      return Judge(report);
    }
    // A failure must leave Back to Start or Repeat Upload visible.
    if (!WayBackShown()) return Finish(report, Verdict::NoWayOut, "stopped with only Close: " + Status());
    if (plan_.fault == Fault::None) return Finish(report, Verdict::Wrong, "failed without a fault: " + Status());
    // Kept before the repeat overwrites the labels, so the verdict can show why the first try
    // failed.
    std::string firstStatus = Status();
    // The operator switches the unit off, plugs the adapter back and tries again.
    report.repeated = true;
    ClearFaults();
    std::optional<bool> second = Attempt(true);
    if (!second) return Finish(report, Verdict::Hang, "no verdict on the repeat");
    if (!*second)
      return Finish(report, Verdict::Wrong,
                    "the repeat without faults failed: " + Status() + " (first: " + firstStatus + ")");
    Report judged = Judge(report);
    // A failure whose faultless repeat gives an identical flash is a clear failure. Any other
    // repeat result keeps Judge's verdict, NotVerified or Wrong.
    if (judged.verdict == Verdict::Identical) return Finish(report, Verdict::Clear, firstStatus);
    return judged;
  }

 private:
  vxf::sim::UnitOptions Options() const {
    vxf::sim::UnitOptions options;
    // Powers up 100 ms after the handshake; the jumpers are set only for factory jobs.
    options.powerUpOnHandshake = 100ms;
    options.bootstrapJumpers = plan_.factory;
    return options;
  }

  void Tick() {
    // 50 ms of virtual time, then the window's timer fires, so 20 ticks make one virtual second.
    link_->Advance(50ms);
    form_->Timer1Timer();
  }
  bool TickUntil(const std::function<bool()>& done, int limit) {
    // Checks before each tick and once after the last one. A limit of 100 allows 5 s of virtual
    // time.
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Tick();
    }
    return done();
  }

  // One try at the job; nullopt when it has not ended within the bound. `again`: a repeat, by
  // Repeat Upload where it is offered, else from the opening panel.
  std::optional<bool> Attempt(bool again) {
    if (again && form_->BtnRepeatUpload.Visible()) {
      form_->BtnRepeatUpload.Click();
      TickUntil([&] { return form_->UploadState == 0; }, 100);
      // A missing Start button counts as a failed attempt, not a hang.
      if (!form_->BtnStartRun.Visible()) return false;
      form_->BtnStartRun.Click();
    } else {
      // Without Repeat Upload the job starts over from the opening panel.
      if (again) form_->BtnBackToStart.Click();
      if (!StartFromOpeningPanel()) return false;
    }
    // The longest legitimate job: the handshake, the erase, the transfer with its resends, the
    // restart and the queries, far within half an hour of virtual time.
    constexpr int kTickBound = 30 * 60 * 20;
    // UploadState 0 is read as the job having ended.
    if (!TickUntil([&] { return form_->UploadState == 0; }, kTickBound)) return std::nullopt;
    return Succeeded();
  }

  bool StartFromOpeningPanel() {
    if (plan_.factory) {
      form_->BtnBoot.Click();
      TickUntil([&] { return form_->UploadState == 0; }, 100);
      if (!form_->BtnGoOn.Visible()) return false;
      form_->BtnGoOn.Click();
      return true;
    }
    // Rewritten on every attempt; the same seed gives the same bytes.
    WriteHex(dir_ + "/fw.h86", plan_.blocks, plan_.seed);
    form_->Btn2Upload.Click();
    TickUntil([&] { return form_->UploadState == 0; }, 100);
    if (!form_->BtnChooseFile.Visible()) return false;
    // Points the chooser at dir_, where fw.h86 was just written.
    chooser_->SetDirectory(dir_);
    form_->BtnChooseFile.Click();
    TickUntil([&] { return form_->UploadState == 0; }, 100);
    if (!form_->BtnStartRun.Visible()) return false;
    form_->BtnStartRun.Click();
    return true;
  }

  bool Succeeded() const {
    if (plan_.factory) {
      const auto& lines = form_->FUpHist.Lines();
      // rfind with position 0 is a prefix test on the last history line.
      return !lines.empty() && lines.back().rfind("Factory Upload completed in ", 0) == 0;
    }
    const std::string& result = form_->Label15.Caption();
    // Both labels must match exactly: the closing prompt and one of the two success texts.
    return form_->Label10.Caption() == "Program complete. <Go back to Start> or <Close>" &&
           (result == "Software Upload complete" || result == "Checksums match, Upload successful");
  }

  bool WayBackShown() const { return form_->BtnBackToStart.Visible() || form_->BtnRepeatUpload.Visible(); }

  std::string Status() const {
    const auto& lines = form_->FUpHist.Lines();
    std::string status = form_->Label2.Caption();
    // Falls back to the last history line when Label2 is empty. Label15, if set, goes in front, as
    // "<Label15>: <status>".
    if (status.empty() && !lines.empty()) status = lines.back();
    if (!form_->Label15.Caption().empty()) status = form_->Label15.Caption() + ": " + status;
    return status;
  }

  void ClearFaults() {
    // Powers off first, as the operator would. Then the faults reset to a default FaultOptions,
    // the identification byte returns from a WrongId draw, and a pulled adapter goes back in.
    link_->PowerOff();
    vxf::sim::UnitOptions& options = unit_.Options();
    vxf::sim::FaultOptions clean;
    options.faults = clean;
    options.identificationByte = 0xD5;
    if (!link_->AdapterPresent()) link_->PlugAdapterBack();
  }

  Report Judge(Report report) {
    std::vector<std::uint8_t> expected = plan_.factory ? FactoryFlash() : SoftwareFlash(plan_.blocks, plan_.seed);
    auto actual = unit_.Memory().Bytes();
    // The four-iterator std::equal also requires equal lengths, so a flash of a different size
    // never matches.
    if (std::equal(actual.begin(), actual.end(), expected.begin(), expected.end()))
      return Finish(report, Verdict::Identical, "");
    // Only software images of 2000 blocks or more are queried, so only there can the job have seen
    // a differing flash.
    bool verified = !plan_.factory && plan_.blocks >= 2000;
    if (!verified)
      return Finish(report, Verdict::NotVerified, "the flash differs; the job had no checksum to check it");
    return Finish(report, Verdict::Wrong, "reported success while the flash differs: " + Status());
  }

  // snprintf truncates detail to fit the fixed buffer.
  static Report Finish(Report report, Verdict verdict, const std::string& detail) {
    report.verdict = verdict;
    std::snprintf(report.detail, sizeof report.detail, "%s", detail.c_str());
    return report;
  }

  Plan plan_;
  std::string dir_;
  vxf::bench::BenchHost host_;
  vxf::sim::Unit unit_;
  std::unique_ptr<vxf::sim::VirtualLink> link_;
  std::unique_ptr<vxf::TForm2> chooser_;
  // Members are destroyed in reverse order, so form_ and chooser_ go before the link, unit and
  // host they hold references to.
  std::unique_ptr<vxf::TForm1> form_;
};

// Each run gets its own process, so a crash or abort ends only the child. A failed pipe returns
// Report{}, which counts as a crash.
Report RunInChild(const Plan& plan, const std::string& dir) {
  int fds[2];
  if (::pipe(fds) != 0) return Report{};
  // Flushes the parent's buffers so the child does not write the same output a second time.
  std::fflush(nullptr);
  pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    Report report;
    try {
      std::filesystem::create_directories(dir);
      report = Run(plan, dir).Go();
    } catch (const std::exception& error) {
      report.verdict = Verdict::Crash;
      std::snprintf(report.detail, sizeof report.detail, "exception: %s", error.what());
    }
    // The run directory is removed before the report goes out, so the parent only has to remove
    // the outer directory.
    std::filesystem::remove_all(dir);
    [[maybe_unused]] ssize_t written = ::write(fds[1], &report, sizeof report);
    ::_exit(0);
  }
  ::close(fds[1]);
  Report report;
  // The parent has closed its write end, so a child that dies before writing gives end of file and
  // a short count.
  ssize_t got = ::read(fds[0], &report, sizeof report);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A short or missing report becomes a crash, named by the signal if the child was killed by one.
  if (got != static_cast<ssize_t>(sizeof report)) {
    report = Report{};
    std::snprintf(report.detail, sizeof report.detail, "died (%s)",
                  WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "no report");
  }
  return report;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 100;
  std::uint64_t seed = 1;
  bool verbose = false;
  // -1 runs every run in a child process.
  int only = -1;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc)
      runs = std::atoi(argv[++i]);
    else if (arg == "--only" && i + 1 < argc)
      only = std::atoi(argv[++i]);
    else if (arg == "--seed" && i + 1 < argc)
      seed = std::strtoull(argv[++i], nullptr, 0);
    else if (arg == "--verbose")
      verbose = true;
    else {
      std::fprintf(stderr,
                   "usage: fault-campaign [--runs N] [--seed S] [--verbose] [--only RUN]\n"
                   "  --only RUN  of the runs the seed draws, run only this one, in this process, keeping\n"
                   "              its capture log in ./campaign-RUN/ (to look into one run)\n");
      return 2;
    }
  }
  std::string dir = (std::filesystem::temp_directory_path() / ("vxf-campaign-" + std::to_string(::getpid()))).string();
  // Every run draws its plan from this stream in order, so run N gets the same plan with or
  // without --only.
  std::mt19937_64 random(seed);
  constexpr int kFaults = static_cast<int>(Fault::Count);
  std::array<std::array<int, static_cast<int>(Verdict::Count)>, kFaults> table{};
  std::array<int, kFaults> runsOf{}, firstSuccesses{};
  // The noise-only runs by job: [fault][factory] runs and first-try successes.
  std::map<std::pair<int, bool>, std::pair<int, int>> noiseRuns;
  std::array<int, static_cast<int>(Verdict::Count)> totals{};
  auto started = std::chrono::steady_clock::now();
  for (int run = 0; run < runs; ++run) {
    Plan plan;
    plan.seed = random();
    // About 3 runs in 10 are factory jobs.
    plan.factory = random() % 10 < 3;
    // Half the images have 2000 to 2100 blocks, which get verified; the other half have 10 to 300
    // blocks.
    plan.blocks = random() % 2 ? static_cast<int>(2000 + random() % 101) : static_cast<int>(10 + random() % 291);
    // With Count at 17, a factory run draws from faults 0 to 16 and a software run from 0 to 14.
    plan.fault = static_cast<Fault>(random() % (plan.factory ? kFaults : kFaults - 2));
    // The skip comes after the draws, keeping the stream aligned for later runs.
    if (only >= 0 && run != only) continue;
    if (only >= 0) {
      std::string keep = "campaign-" + std::to_string(run);
      std::filesystem::create_directories(keep);
      // Runs in this process with the capture log kept, so a debugger sees the run directly.
      Report report = Run(plan, keep, true).Go();
      std::printf("run %d: %s, %d blocks, %s: %s - %s\n", run, plan.factory ? "factory" : "software", plan.blocks,
                  FaultName(plan.fault), VerdictName(report.verdict), report.detail);
      return 0;
    }
    Report report = RunInChild(plan, dir + "/" + std::to_string(run));
    int f = static_cast<int>(plan.fault), v = static_cast<int>(report.verdict);
    ++table[f][v];
    ++totals[v];
    ++runsOf[f];
    // A first-try success counts only when the flash also came out identical.
    if (report.succeededFirst && report.verdict == Verdict::Identical) ++firstSuccesses[f];
    if (plan.fault == Fault::Noise01 || plan.fault == Fault::Noise1 || plan.fault == Fault::Drops) {
      auto& [count, ok] = noiseRuns[{f, plan.factory}];
      ++count;
      if (report.succeededFirst && report.verdict == Verdict::Identical) ++ok;
    }
    // These verdicts are always printed, even without --verbose.
    bool bad = report.verdict == Verdict::Wrong || report.verdict == Verdict::NoWayOut ||
               report.verdict == Verdict::Hang || report.verdict == Verdict::Crash;
    if (verbose || bad)
      std::printf("run %d (seed %llu): %s, %d blocks, %s: %s%s%s\n", run, static_cast<unsigned long long>(plan.seed),
                  plan.factory ? "factory" : "software", plan.factory ? 0 : plan.blocks, FaultName(plan.fault),
                  VerdictName(report.verdict), report.detail[0] ? " - " : "", report.detail);
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  // The columns follow the Verdict order, matching row[0] to row[6].
  std::printf("\n%-15s %5s %9s %8s %6s %6s %6s %6s %6s   %s\n", "fault", "runs", "identical", "not ver.", "clear",
              "WRONG", "NOWAY", "HANG", "CRASH", "first try ok");
  for (int f = 0; f < kFaults; ++f) {
    if (runsOf[f] == 0) continue;
    const auto& row = table[f];
    std::printf("%-15s %5d %9d %8d %6d %6d %6d %6d %6d   %d\n", FaultName(static_cast<Fault>(f)), runsOf[f], row[0],
                row[1], row[2], row[3], row[4], row[5], row[6], firstSuccesses[f]);
  }
  std::printf(
      "\n\"not verified\": a stuck byte or a partial write in an image under 2000 blocks, or in a factory job,\n"
      "which the unit's checksum is not asked for; the job could not know.\n");
  for (bool factory : {false, true}) {
    for (Fault noise : {Fault::Noise01, Fault::Noise1, Fault::Drops}) {
      auto found = noiseRuns.find({static_cast<int>(noise), factory});
      if (found == noiseRuns.end()) continue;
      auto [count, ok] = found->second;
      std::printf("%s with only %s: %d of %d succeeded on the first try (%.1f%%), flash identical in each\n",
                  factory ? "factory jobs" : "software uploads", FaultName(noise), ok, count, 100.0 * ok / count);
    }
  }
  std::printf("%.0f s wall time\n", seconds);
  // totals[1] holds the NotVerified runs.
  std::printf("%d of the runs below succeeded with a flash that nothing verified (see the table)\n", totals[1]);
  std::printf("%d runs: %d identical, %d clear failures, %d wrong, %d no way out, %d hangs, %d crashes\n", runs,
              totals[0], totals[2], totals[3], totals[4], totals[5], totals[6]);
  std::filesystem::remove_all(dir);
  // Any wrong, no-way-out, hang or crash verdict makes the exit status 1.
  bool clean = totals[3] + totals[4] + totals[5] + totals[6] == 0;
  return clean ? 0 : 1;
}
