/*
 * Formats job record entries as CSV or JSON lines and appends them to the record file.
 * RecordColumns and RecordValues give the same fifteen columns in the same order, so a header and
 * its rows always line up. CsvLine quotes and escapes each field, while JsonRecordLine pairs the
 * column names with the values and then turns a few of them into numbers or nulls.
 * RecordFile::Append chooses the format by jsonLines_, passes along the CSV header for AppendLine
 * to write only into an empty file, and marks the file failed when any append reports a problem.
 */
#include "cli/JobRecord.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>

#include "forms/ShownText.h"
#include "generated/Version.h"

namespace vxf::cli {

namespace {

std::string Seconds(double seconds) {
  char text[32];
  // One decimal, rounded by printf: 12.345 becomes "12.3".
  std::snprintf(text, sizeof text, "%.1f", seconds);
  return text;
}

}  // namespace

std::string LocalIsoTime(std::chrono::system_clock::time_point time) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm local{};
#ifdef _WIN32
  ::localtime_s(&local, &seconds);
#else
  ::localtime_r(&seconds, &local);
#endif
  char text[40];
  // The length strftime returns (0 when the text does not fit) is what is kept of the buffer.
  std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  // The offset is the local time read as if it were UTC, less the time itself: %z is not an
  // offset everywhere.
  using namespace std::chrono;
  sys_days day = year_month_day(year(local.tm_year + 1900), month(static_cast<unsigned>(local.tm_mon + 1)),
                                std::chrono::day(static_cast<unsigned>(local.tm_mday)));
  sys_seconds asUtc = day + hours(local.tm_hour) + minutes(local.tm_min) + std::chrono::seconds(local.tm_sec);
  sys_seconds now = floor<std::chrono::seconds>(system_clock::from_time_t(seconds));
  // Local 14:30 at UTC+2, read as UTC, is 120 minutes after the true instant, giving "+02:00"; an
  // offset of -330 gives "-05:30".
  long offset = static_cast<long>(duration_cast<minutes>(asUtc - now).count());
  char zone[48];  // wide enough for any long, which the compiler cannot rule out
  std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", offset < 0 ? '-' : '+', std::labs(offset) / 60,
                std::labs(offset) % 60);
  return std::string(text, length) + zone;
}

std::string ProgramVersion() { return VXF_VERSION; }

const std::vector<std::string>& RecordColumns() {
  static const std::vector<std::string> columns = {"date",           "host",   "port",           "device",  "adapter",
                                                   "adapter_serial", "image",  "image_checksum", "blocks",  "kind",
                                                   "result",         "reason", "unit_checksum",  "seconds", "version"};
  return columns;
}

std::vector<std::string> RecordValues(const JobRecordEntry& entry) {
  const JobFacts& facts = entry.facts;
  return {entry.dateTime,
          entry.host,
          facts.port,
          facts.device,
          facts.adapter,
          facts.adapterSerial,
          facts.image,
          facts.imageChecksum,
          facts.blocks ? std::to_string(*facts.blocks) : std::string(),
          facts.kind,
          entry.succeeded ? "succeeded" : "failed",
          entry.reason,
          entry.unitChecksum,
          Seconds(entry.seconds),
          entry.version};
}

std::string CsvField(std::string_view text) {
  std::string field;
  // A blank at either end of the original text forces quotes, because CSV readers may trim
  // unquoted blanks.
  bool quote = !text.empty() && (text.front() == ' ' || text.back() == ' ');
  for (char c : ShownText(text)) {
    // Commas and quotes are checked in the text after ShownText has escaped it; a quote is
    // doubled, so a"b becomes "a""b".
    if (c == ',' || c == '"') quote = true;
    if (c == '"') field += '"';
    field += c;
  }
  return quote ? '"' + field + '"' : field;
}

std::string CsvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    line += CsvField(fields[i]);
  }
  return line + '\n';
}

std::string JsonRecordLine(const JobRecordEntry& entry) {
  const std::vector<std::string>& columns = RecordColumns();
  std::vector<std::string> values = RecordValues(entry);
  nlohmann::ordered_json line;
  for (std::size_t i = 0; i < columns.size(); ++i) line[columns[i]] = values[i];
  // Numbers stay numbers, and what is not known is null rather than an empty text.
  line["blocks"] = entry.facts.blocks ? nlohmann::ordered_json(*entry.facts.blocks) : nullptr;
  line["seconds"] = std::round(entry.seconds * 10) / 10;
  // get_ref is valid here because the loop above set these keys from strings.
  for (const char* key : {"adapter", "adapter_serial", "image_checksum", "unit_checksum"})
    if (line[key].get_ref<const std::string&>().empty()) line[key] = nullptr;
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
}

bool IsJsonLinesName(std::string_view path) { return path.ends_with(".jsonl"); }

std::string RecordFile::Append(const JobRecordEntry& entry) {
  std::string line = jsonLines_ ? JsonRecordLine(entry) : CsvLine(RecordValues(entry));
  // JSON lines have no header, so an empty one is passed and AppendLine writes only the line.
  std::string problem = AppendLine(jsonLines_ ? std::string() : CsvLine(RecordColumns()), line);
  if (!problem.empty()) failed_ = true;
  return problem;
}

}  // namespace vxf::cli
