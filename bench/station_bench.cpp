// A production station at scale, in real time: N simulated units (vxfflash-unit) on
// pseudo-terminals, named COM1..COMN in a port map of the bench's own, flashed in J rounds, each
// round one vxfflash-cli upload across all N ports. After each round every unit's flash is
// compared with the image. Measured:
//   line use        for each unit's transfer, blocks per second between its 10% and 90% progress
//                   lines against the wire limit (each record, the unit's request, its 1.5 ms of
//                   programming), as upload-bench measures one unit;
//   answer latency  measured by each unit (its --report): the time from the last byte of each of
//                   its prompts to the first byte of the utility's answer, summed over the job, as
//                   a share of the job's time without the restart after "THANK YOU";
//   utility         the CPU time of each round's vxfflash-cli (user and system, from wait4) as a
//                   share of one core over the round's wall time, its peak RSS (wait4's
//                   ru_maxrss), and the descriptors it holds once every job of the round has
//                   ended (it counts them itself when VXF_RESOURCE_REPORT names a file).
// Each round is a process of its own, as a station's script runs the utility; so a leak shows as
// the count one process holds after its jobs (compared with N), and the first and last rounds'
// figures show whether anything grows from run to run (lock files, state left behind).
//
// The ports are given as repeated --port flags, a form every version of the command line takes;
// a command line that refuses one (a COM number it does not take yet) ends the bench with its
// words and exit status 2.
//
// --trouble puts the first four units in trouble a hundred blocks into each upload: COM1's
// adapter is pulled (and plugged back a second later), COM2 floods its line with garbage, COM3
// falls silent (the upload gives up after one wait of 50 s), COM4 answers "UPLOAD FAILED". Their
// jobs are to fail, each with its verdict; the others' line use shows whether their trouble
// reached anyone else's job in real time. It is meant for one round: a unit's adapter is pulled
// once in its life, and the unit the program simulates is not switched off for a next job while
// its loader still waits for records, as COM1's does once its adapter is back.
//
// A program that prints figures, not a test: its exit status says only whether every flash came
// out identical (with --trouble: every flash but the four's, theirs failing).
// Usage: station-bench [--units N] [--jobs J] [--blocks K] [--baud B] [--trouble] [--keep]
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "BenchImage.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Settings {
  int units = 4;
  int jobs = 1;
  int blocks = 40;
  int baud = 57600;
  bool keep = false;     // leave the bench's directory (logs, reports, flashes) for a look
  bool trouble = false;  // the first four units in trouble
};

// The units in trouble with --trouble, on COM1 to COM4.
const std::vector<std::vector<std::string>> kTroubles = {
    {"--pull-adapter", "100:1000"}, {"--flood-after", "100"}, {"--silent-after", "100"}, {"--fail-after", "100"}};

bool InTrouble(const Settings& settings, int port) {
  return settings.trouble && port <= static_cast<int>(kTroubles.size());
}

std::optional<Settings> ParseSettings(int argc, char** argv) {
  Settings settings;
  for (int i = 1; i < argc; ++i) {
    std::string option = argv[i];
    if (option == "--keep" || option == "--trouble") {
      (option == "--keep" ? settings.keep : settings.trouble) = true;
      continue;
    }
    int* field = option == "--units"    ? &settings.units
                 : option == "--jobs"   ? &settings.jobs
                 : option == "--blocks" ? &settings.blocks
                 : option == "--baud"   ? &settings.baud
                                        : nullptr;
    if (field == nullptr || i + 1 >= argc) return std::nullopt;
    char* end = nullptr;
    long value = std::strtol(argv[++i], &end, 10);
    if (*end != '\0' || value < 1 || value > 1'000'000) return std::nullopt;
    *field = static_cast<int>(value);
  }
  return settings;
}

// ---- the units ----

struct Unit {
  pid_t pid = -1;
  int output = -1;  // its standard output: the terminal's path first
  std::string link, flash, report;
};

// Reads one line from fd (a byte at a time: only the unit's first line is read).
std::string ReadLine(int fd) {
  std::string line;
  char c;
  while (::read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

bool StartUnit(Unit& unit, std::vector<std::string> faults) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return false;
  std::vector<std::string> arguments = {VXF_UNIT_PROGRAM, "--link",   unit.link,  "--quiet",
                                        "--flash-out",    unit.flash, "--report", unit.report};
  arguments.insert(arguments.end(), faults.begin(), faults.end());
  unit.pid = ::fork();
  if (unit.pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv(VXF_UNIT_PROGRAM, argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  unit.output = out[0];
  return unit.pid > 0 && ReadLine(unit.output).rfind("/dev/", 0) == 0;
}

void StopUnit(Unit& unit) {
  if (unit.pid > 0) {
    ::kill(unit.pid, SIGTERM);
    ::waitpid(unit.pid, nullptr, 0);
  }
  if (unit.output >= 0) ::close(unit.output);
  unit.pid = -1;
  unit.output = -1;
}

// ---- one round ----

struct PortRound {
  std::optional<std::pair<int, Clock::time_point>> first, last;  // the 10% and 90% lines
  std::string verdict;
  bool succeeded = false;
  bool identical = false;
  std::optional<double> lineUse;  // 0 to 1
};

struct Round {
  int exitStatus = -1;
  double wallSeconds = 0, cpuSeconds = 0;
  long peakRssKb = 0;
  std::optional<int> descriptors;
  std::map<int, PortRound> ports;
  std::vector<std::string> output;
};

std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// "COM12: 40% Sending block 160 of 400..." and "COM12: succeeded: ..."
void TakeLine(const std::string& line, Clock::time_point at, Round& round) {
  round.output.push_back(line);
  int port = 0;
  int used = 0;
  if (std::sscanf(line.c_str(), "COM%d: %n", &port, &used) != 1 || used == 0) return;
  PortRound& unit = round.ports[port];
  std::string rest = line.substr(static_cast<std::size_t>(used));
  int sent = 0, of = 0;
  if (std::size_t block = rest.find("Sending block ");
      block != std::string::npos && std::sscanf(rest.c_str() + block, "Sending block %d of %d", &sent, &of) == 2) {
    if (!unit.first && sent * 10 >= of) unit.first = {{sent, at}};
    if (sent * 10 <= of * 9) unit.last = {{sent, at}};
  }
  if (rest.rfind("succeeded:", 0) == 0 || rest.rfind("failed:", 0) == 0) {
    unit.verdict = rest;
    unit.succeeded = rest.rfind("succeeded:", 0) == 0;
  }
}

Round RunRound(const Settings& settings, const std::string& dir, const std::string& image) {
  Round round;
  std::string resources = dir + "/resources.txt";
  fs::remove(resources);
  std::vector<std::string> arguments = {VXF_CLI_PROGRAM, "upload"};
  for (int port = 1; port <= settings.units; ++port)
    arguments.insert(arguments.end(), {"--port", std::to_string(port)});
  arguments.insert(arguments.end(), {"--baud", std::to_string(settings.baud), "--app-dir", dir + "/app", image});
  if (settings.trouble) arguments.insert(arguments.end(), {"--stall-timeout", "50"});
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return round;
  auto start = Clock::now();
  pid_t cli = ::fork();
  if (cli == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(out[1], STDERR_FILENO);
    int nothing = ::open("/dev/null", O_RDONLY);
    ::dup2(nothing, STDIN_FILENO);
    ::setenv("VXF_RESOURCE_REPORT", resources.c_str(), 1);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv(VXF_CLI_PROGRAM, argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  std::string pending;
  char buffer[4096];
  for (ssize_t count; (count = ::read(out[0], buffer, sizeof buffer)) != 0;) {
    if (count < 0) {
      if (errno == EINTR) continue;
      break;
    }
    auto now = Clock::now();
    pending.append(buffer, static_cast<std::size_t>(count));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
      TakeLine(pending.substr(0, end), now, round);
  }
  ::close(out[0]);
  int status = 0;
  rusage usage{};
  ::wait4(cli, &status, 0, &usage);
  round.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  round.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  round.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  round.peakRssKb = usage.ru_maxrss;
  std::ifstream report(resources);
  for (std::string line; std::getline(report, line);) {
    int descriptors = 0;
    if (std::sscanf(line.c_str(), "descriptors=%d", &descriptors) == 1) round.descriptors = descriptors;
  }
  return round;
}

// ---- figures ----

double PerBlockSeconds(int baud) { return (135 + 11) * 10.0 / baud + 0.0015; }

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The waiting share (0 to 1) of each job a unit's report holds.
std::vector<double> AnswerShares(const std::string& report) {
  std::vector<double> shares;
  std::ifstream file(report);
  for (std::string line; std::getline(file, line);) {
    std::size_t at = line.find(" waiting=");
    if (at != std::string::npos) shares.push_back(std::atof(line.c_str() + at + 9) / 100);
  }
  return shares;
}

// The machine's load averages (over 1, 5 and 15 minutes): the units, the utility and whatever
// else runs share its cores.
std::string LoadAverages() {
  std::ifstream file("/proc/loadavg");
  double one = 0, five = 0, fifteen = 0;
  file >> one >> five >> fifteen;
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %.2f %.2f", one, five, fifteen);
  return text;
}

double Megabytes(long kilobytes) { return static_cast<double>(kilobytes) / 1024; }

}  // namespace

int main(int argc, char** argv) {
  std::optional<Settings> parsed = ParseSettings(argc, argv);
  if (!parsed) {
    std::fprintf(stderr, "usage: station-bench [--units N] [--jobs J] [--blocks K] [--baud B] [--trouble] [--keep]\n");
    return 2;
  }
  const Settings settings = *parsed;
  char pattern[] = "/tmp/vxf-station-bench-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) {
    std::perror("station-bench: mkdtemp");
    return 2;
  }
  const std::string dir = pattern;
  // The bench's own settings, state and port locks: nothing of the user's is read or touched.
  for (const char* sub : {"config/vxfflash", "state", "lock", "app"}) fs::create_directories(dir + "/" + sub);
  ::setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
  ::setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
  ::setenv("VXF_LOCK_DIR", (dir + "/lock").c_str(), 1);
  const std::string image = dir + "/fw.h86";
  if (!vxf::bench::WriteHex(image, settings.blocks)) {
    std::fprintf(stderr, "station-bench: cannot write %s\n", image.c_str());
    return 2;
  }

  std::vector<Unit> units(static_cast<std::size_t>(settings.units));
  std::ofstream map(dir + "/config/vxfflash/ports");
  bool started = true;
  for (int port = 1; port <= settings.units && started; ++port) {
    Unit& unit = units[static_cast<std::size_t>(port - 1)];
    std::string name = dir + "/unit" + std::to_string(port);
    unit.link = name;
    unit.flash = name + ".flash";
    unit.report = name + ".answers";
    started = StartUnit(
        unit, InTrouble(settings, port) ? kTroubles[static_cast<std::size_t>(port - 1)] : std::vector<std::string>{});
    map << "COM" << port << "=" << unit.link << "\n";
  }
  map.close();
  if (!started) std::fprintf(stderr, "station-bench: a simulated unit did not start\n");

  std::printf("%d units x %d jobs, %d blocks at %d baud, %ld cores, load %s\n", settings.units, settings.jobs,
              settings.blocks, settings.baud, ::sysconf(_SC_NPROCESSORS_ONLN), LoadAverages().c_str());
  std::printf("%5s %9s %6s %9s %11s %7s %7s %5s %8s %11s\n", "round", "identical", "failed", "line min", "line median",
              "wall s", "CPU s", "CPU %", "RSS MB", "descriptors");

  std::vector<Round> rounds;
  std::vector<double> lineUses;
  int identical = 0, failed = 0;
  int troubleVerdicts = 0;  // jobs in trouble that failed with a verdict, as they are to
  bool refused = false;
  const double perBlock = PerBlockSeconds(settings.baud);
  std::vector<std::uint8_t> expected;
  for (int job = 1; job <= settings.jobs && started && !refused; ++job) {
    // The units restart after "THANK YOU" (2.5 s): the next round begins once they run again, as
    // the next job on a station begins with the operator switching its unit off and on.
    if (job > 1) ::usleep(3'000'000);
    for (const Unit& unit : units) fs::remove(unit.flash);
    Round round = RunRound(settings, dir, image);
    if (round.exitStatus == 2) {
      // The command line was refused: its words say why.
      std::fprintf(stderr, "station-bench: vxfflash-cli refused the command line:\n");
      for (const std::string& line : round.output) std::fprintf(stderr, "  %s\n", line.c_str());
      refused = true;
      break;
    }
    if (expected.empty()) expected = ReadAll(dir + "/fw.BIN");  // the image as the utility prepared it
    std::vector<double> roundUses;
    int roundIdentical = 0;
    for (int port = 1; port <= settings.units; ++port) {
      PortRound& result = round.ports[port];
      std::vector<std::uint8_t> flash = ReadAll(units[static_cast<std::size_t>(port - 1)].flash);
      result.identical = result.succeeded && !expected.empty() && flash == expected;
      if (InTrouble(settings, port)) {
        std::printf("round %d COM%d in trouble (%s): %s\n", job, port,
                    kTroubles[static_cast<std::size_t>(port - 1)][0].c_str(),
                    result.verdict.empty() ? "no verdict" : result.verdict.c_str());
        if (!result.succeeded && !result.verdict.empty()) ++troubleVerdicts;
        if (result.identical) ++roundIdentical;
        continue;  // its line use is not the station's
      }
      if (result.identical)
        ++roundIdentical;
      else
        std::fprintf(stderr, "round %d COM%d: %s%s\n", job, port,
                     result.verdict.empty() ? "no verdict" : result.verdict.c_str(),
                     result.succeeded ? " (but its flash differs from the image)" : "");
      if (result.first && result.last && result.last->first > result.first->first) {
        double seconds = std::chrono::duration<double>(result.last->second - result.first->second).count();
        result.lineUse = (result.last->first - result.first->first) / seconds * perBlock;
        roundUses.push_back(*result.lineUse);
      }
    }
    identical += roundIdentical;
    failed += settings.units - roundIdentical;
    lineUses.insert(lineUses.end(), roundUses.begin(), roundUses.end());
    double minUse = roundUses.empty() ? 0 : *std::min_element(roundUses.begin(), roundUses.end());
    std::printf("%5d %9d %6d %8.1f%% %10.1f%% %7.1f %7.2f %4.0f%% %8.1f %11s\n", job, roundIdentical,
                settings.units - roundIdentical, 100 * minUse, 100 * Median(roundUses), round.wallSeconds,
                round.cpuSeconds, 100 * round.cpuSeconds / round.wallSeconds, Megabytes(round.peakRssKb),
                round.descriptors ? std::to_string(*round.descriptors).c_str() : "?");
    std::fflush(stdout);
    rounds.push_back(std::move(round));
  }

  for (Unit& unit : units) StopUnit(unit);  // each writes the report of its last job as it stops
  std::vector<double> shares;
  for (const Unit& unit : units) {
    std::vector<double> own = AnswerShares(unit.report);
    shares.insert(shares.end(), own.begin(), own.end());
  }
  std::printf("load after: %s\n", LoadAverages().c_str());
  if (refused || rounds.empty()) {
    if (!settings.keep) fs::remove_all(dir);
    return 2;
  }
  if (!shares.empty())
    std::printf("answer latency per job: median %.2f%%, max %.2f%% (%zu jobs)\n", 100 * Median(shares),
                100 * *std::max_element(shares.begin(), shares.end()), shares.size());

  double cpu = 0, wall = 0;
  for (const Round& round : rounds) {
    cpu += round.cpuSeconds;
    wall += round.wallSeconds;
  }
  const Round& first = rounds.front();
  const Round& last = rounds.back();
  auto descriptors = [](const Round& round) { return round.descriptors ? std::to_string(*round.descriptors) : "?"; };
  bool measured = !lineUses.empty() && !shares.empty() && first.descriptors && last.descriptors;
  if (settings.keep) std::printf("kept: %s\n", dir.c_str());
  std::printf(
      "%d units x %d jobs: %d identical, %d failed, line use min %.0f%% median %.0f%%, answer latency max %.1f%%, "
      "utility CPU %.0f%% of one core, RSS %.0f MB (after the first round %.0f MB), descriptors %s (after the first "
      "round %s)\n",
      settings.units, settings.jobs, identical, failed,
      lineUses.empty() ? 0 : 100 * *std::min_element(lineUses.begin(), lineUses.end()), 100 * Median(lineUses),
      shares.empty() ? 0 : 100 * *std::max_element(shares.begin(), shares.end()), wall > 0 ? 100 * cpu / wall : 0,
      Megabytes(last.peakRssKb), Megabytes(first.peakRssKb), descriptors(last).c_str(), descriptors(first).c_str());
  if (!settings.keep) fs::remove_all(dir);
  int troubled = settings.trouble ? std::min(settings.units, 4) * static_cast<int>(rounds.size()) : 0;
  return failed == troubled && troubleVerdicts == troubled && measured ? 0 : 1;
}
