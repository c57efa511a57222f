// What the command-line tests share: images and their Intel HEX text, the flash a unit should hold
// after an upload, and a fixture that runs a whole command line in process, in directories of
// its own, keeping the run's jobs for a look at their simulated units afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "support/HexBuilder.h"
#include "support/TempDir.h"

namespace vxf::cli::testing {

using vxf::testing::PatternBytes;
// `data` from address 0 (below 1 MiB) as an Intel HEX file.
inline std::string IntelHexOf(const std::vector<std::uint8_t>& data) { return vxf::testing::IntelHexOf(0, data); }
// The unit's 4 MiB after an upload of data placed at 0.
std::vector<std::uint8_t> FlashHolding(const std::vector<std::uint8_t>& data);
std::vector<std::string> LinesOf(const std::string& text);
// Whether a line of text starts with `start`.
bool HasLineStarting(const std::string& text, const std::string& start);

class CliSessionTest : public ::testing::Test {
 protected:
  CliSessionTest();

  // Writes a file into the test's work directory and returns its path.
  std::string Write(const std::string& name, const std::string& content) const;
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& content) const;
  // Runs the command line as the program would; its output is in out and err.
  int Run(const std::vector<std::string>& arguments);
  // The jobs of the last Run.
  const std::vector<std::unique_ptr<Job>>& Jobs() const { return session_->Jobs(); }
  bool UnitHolds(std::size_t job, const std::vector<std::uint8_t>& flash) const;

  vxf::testing::TempDir dir;
  std::string work, app;
  std::ostringstream out, err;
  Environment environment{out, err};

 private:
  std::unique_ptr<Session> session_;
};

}  // namespace vxf::cli::testing
