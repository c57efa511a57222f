#include "cli/JobRecord.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "generated/Version.h"

namespace vxf::cli {

namespace {

std::string SystemError(int error) { return std::strerror(error); }

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", seconds);
  return text;
}

// Releases the file's lock on every way out.
struct FileLock {
  explicit FileLock(int descriptor) : descriptor(descriptor) {
    for (;;) {
      locked = ::flock(descriptor, LOCK_EX) == 0;
      if (locked || errno != EINTR) return;
    }
  }
  ~FileLock() {
    if (locked) ::flock(descriptor, LOCK_UN);
  }
  int descriptor;
  bool locked = false;
};

}  // namespace

std::string LocalIsoTime(std::chrono::system_clock::time_point time) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  char text[40];
  std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
  std::string iso(text, length);
  // %z gives +hhmm; ISO 8601's extended form, as in the date and time, is +hh:mm.
  if (iso.size() >= 5) iso.insert(iso.size() - 2, ":");
  return iso;
}

std::string ProgramVersion() { return VXF_VERSION; }

std::string HostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

const std::vector<std::string>& RecordColumns() {
  static const std::vector<std::string> columns = {
      "date",  "host",           "port", "device", "adapter", "adapter_serial", "image",         "image_checksum",
      "blocks", "kind",          "result", "reason", "unit_checksum", "seconds", "version"};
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
  bool quote = !text.empty() && (text.front() == ' ' || text.back() == ' ');
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      field += escaped;
      continue;
    }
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
  for (const char* key : {"adapter", "adapter_serial", "image_checksum", "unit_checksum"})
    if (line[key].get_ref<const std::string&>().empty()) line[key] = nullptr;
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
}

RecordFile::RecordFile(std::string path) : path_(std::move(path)) {
  jsonLines_ = path_.size() >= 6 && path_.compare(path_.size() - 6, 6, ".jsonl") == 0;
  // Not blocking, so that a name that is a pipe with nobody reading cannot hang the station.
  descriptor_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (descriptor_ < 0) throw std::runtime_error("the record " + path_ + " cannot be opened: " + SystemError(errno));
  struct stat status {};
  if (::fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor_);
    descriptor_ = -1;
    throw std::runtime_error("the record " + path_ + " is not a plain file");
  }
}

RecordFile::~RecordFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::string RecordFile::Append(const JobRecordEntry& entry) {
  std::string text = jsonLines_ ? JsonRecordLine(entry) : CsvLine(RecordValues(entry));
  FileLock lock(descriptor_);
  struct stat status {};
  if (!jsonLines_ && ::fstat(descriptor_, &status) == 0 && status.st_size == 0) text = CsvLine(RecordColumns()) + text;
  ssize_t written;
  while ((written = ::write(descriptor_, text.data(), text.size())) < 0 && errno == EINTR) {
  }
  std::string problem;
  if (written < 0)
    problem = SystemError(errno);
  else if (static_cast<std::size_t>(written) != text.size())
    problem = "only " + std::to_string(written) + " of " + std::to_string(text.size()) + " bytes written";
  if (!problem.empty()) failed_ = true;
  return problem;
}

}  // namespace vxf::cli
