/*
 * Helpers for the command-line tests: a 4 MiB erased flash image with given bytes at its start,
 * text split into lines, and a fixture that lays out work, home, app and config paths under its
 * own temporary directory. Run clears the captured streams and the last session, parses the
 * arguments and runs a new Session against that environment, turning a UsageError into the
 * program's one-line message and usage exit code. Jobs and UnitHolds read the session kept by the
 * last Run, so they need one that got past parsing.
 */
#include "CliTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "cli/Usage.h"
#include "support/HexBuilder.h"

namespace vxf::cli::testing {

std::vector<std::uint8_t> FlashHolding(const std::vector<std::uint8_t>& data) {
  // 4u << 20 is 4 MiB, every byte 0xFF as erased flash; `data` must be no longer than that, as the
  // copy writes from the start.
  std::vector<std::uint8_t> flash(4u << 20, 0xFF);
  std::copy(data.begin(), data.end(), flash.begin());
  return flash;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline drops each newline, so "a\nb\n" gives two lines, with no empty one after the last
  // newline.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool HasLineStarting(const std::string& text, const std::string& start) {
  auto lines = LinesOf(text);
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.starts_with(start); });
}

CliSessionTest::CliSessionTest() {
  work = dir.path() + "/work";
  app = dir.path() + "/app/";
  // Only work and home are created here; the config and app paths are left for the code under test
  // to make or find.
  std::filesystem::create_directories(work);
  std::filesystem::create_directories(dir.path() + "/home");
  environment.configDirectory = dir.path() + "/config/vxfflash/";
  environment.homeDirectory = dir.path() + "/home";
  // A lambda over `this`, so a test can change `app` after construction and the session sees the
  // new value.
  environment.appDirectory = [this] { return app; };
}

std::string CliSessionTest::Write(const std::string& name, const std::string& content) const {
  std::string path = work + "/" + name;
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

std::string CliSessionTest::Write(const std::string& name, const std::vector<std::uint8_t>& content) const {
  return Write(name, std::string(content.begin(), content.end()));
}

int CliSessionTest::Run(const std::vector<std::string>& arguments) {
  out.str("");
  err.str("");
  // Reset before parsing, so a command line that throws leaves no earlier session behind and Jobs
  // must not be called after it.
  session_.reset();
  try {
    session_ = std::make_unique<Session>(ParseCommandLine(arguments), environment);
    return session_->Run();
  } catch (const UsageError& error) {
    err << "vxfflash-cli: " << error.what() << '\n';
    return kExitUsage;
  }
}

bool CliSessionTest::UnitHolds(std::size_t job, const std::vector<std::uint8_t>& flash) const {
  const sim::Unit* unit = Jobs().at(job)->SimulatedUnit();
  if (unit == nullptr) return false;
  auto bytes = unit->Memory().Bytes();
  // The four-iterator std::equal also compares lengths, so memory of any other size than `flash`
  // does not match.
  return std::equal(bytes.begin(), bytes.end(), flash.begin(), flash.end());
}

}  // namespace vxf::cli::testing
