/*
 * Turns the station's config file into a StationConfig. ReadStationConfig loads the whole file
 * from the config directory and passes its text to ParseStationConfig, which walks it line by
 * line: it drops everything after '#', trims blanks and accepts only record= lines, each one
 * replacing the one before. A missing file gives an empty config, while an unreadable file or a
 * line that is not understood throws UsageError naming the file and line.
 */
#include "cli/StationConfig.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/CommandLine.h"
#include "forms/FilePath.h"

namespace vxf::cli {

namespace {

std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\f\v";
  std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  // Here first exists, so a last non-blank exists too: "  a b \t" gives first 2 and last 4, a
  // length of 3, "a b".
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

StationConfig ParseStationConfig(std::string_view text, const std::string& path, const std::string& directory) {
  StationConfig config;
  int lineNumber = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view whole = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++lineNumber;
    // A '#' anywhere ends the line's content, so a record name cannot contain '#'.
    std::string_view line = Trimmed(whole.substr(0, whole.find('#')));
    if (line.empty()) continue;
    std::string where = path + ":" + std::to_string(lineNumber) + ": ";
    std::size_t equals = line.find('=');
    std::string_view key = Trimmed(line.substr(0, equals));
    if (equals == std::string_view::npos || key != "record")
      throw UsageError(where + "'" + std::string(line) + "' is not understood; the file takes record=FILE lines");
    std::string value(Trimmed(line.substr(equals + 1)));
    if (value.empty()) throw UsageError(where + "record= needs the name of the record file");
    // The name is used as it is, never through a shell.
    config.record = value.front() == '/' ? value : directory + value;
  }
  return config;
}

StationConfig ReadStationConfig(const std::string& configDirectory) {
  std::string path = configDirectory + std::string(kStationConfigName);
  const std::filesystem::path name = PathFromUtf8(path);
  std::error_code error;
  // Only a file that surely does not exist counts as no config; if exists itself fails, the code
  // goes on and the failure shows as "cannot be read".
  if (!std::filesystem::exists(name, error) && !error) return {};
  std::ifstream file(name, std::ios::binary);
  if (!file || std::filesystem::is_directory(name, error)) throw UsageError(path + " cannot be read");
  std::ostringstream text;
  text << file.rdbuf();
  return ParseStationConfig(text.str(), path, configDirectory);
}

}  // namespace vxf::cli
