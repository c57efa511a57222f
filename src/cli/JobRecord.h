// The record of every job a station runs: which unit (port, device, adapter) got which image,
// when, and with what result. One line per job, appended to a file that is never truncated: CSV
// with a header line when the file is new, or JSON lines when its name ends in ".jsonl".
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vxf::cli {

// What a job is, as far as it is known when it begins, or once its image is prepared.
struct JobFacts {
  std::string kind;           // "upload" or "factory"
  std::string port;           // "COM1"
  std::string device;         // the port map's device path; "simulated" for a simulated unit
  std::string adapter;        // the device's name under /dev/serial/by-id/; empty when not one of those
  std::string adapterSerial;  // the adapter's serial number; empty when not known
  std::string image;          // the file given, with its directory; the factory job's built-in image
  std::optional<int> blocks;
  std::string imageChecksum;  // empty when not known
  int baud = 0;
};

struct JobRecordEntry {
  std::string dateTime;  // when the job began, ISO 8601 local time with its offset
  std::string host;
  JobFacts facts;
  bool succeeded = false;
  std::string reason;
  std::string unitChecksum;  // empty when the unit was not asked
  double seconds = 0;
  std::string version;
};

// "2026-12-13T06:05:09+01:00": the local time of the system's time zone.
std::string LocalIsoTime(std::chrono::system_clock::time_point time);
// The program's version, as its build names it.
std::string ProgramVersion();
// The machine's name.
std::string HostName();
// Whether a record of this name is kept as JSON lines rather than CSV.
bool IsJsonLinesName(std::string_view path);

// The record's columns, in the order of the CSV header, and one entry's values in that order.
const std::vector<std::string>& RecordColumns();
std::vector<std::string> RecordValues(const JobRecordEntry& entry);
// A CSV field: quoted when it holds a comma, a quote or a blank at either end, with quotes
// doubled; control characters (a garbled reply may hold any byte) are written out as ShownText
// writes them (\xNN), so that an entry is always one line.
std::string CsvField(std::string_view text);
// One whole line, ending in '\n'.
std::string CsvLine(const std::vector<std::string>& fields);
std::string JsonRecordLine(const JobRecordEntry& entry);

class RecordFile {
 public:
  // Opens the file for appending, making it when it is not there. Throws std::runtime_error with
  // the reason when it cannot be opened, or is not a plain file.
  explicit RecordFile(std::string path);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  const std::string& Path() const { return path_; }
  bool JsonLines() const { return jsonLines_; }
  // Appends the entry's line with one write, under an exclusive lock of the file so that other
  // programs writing the same record take turns (a new file gets its header in the same write).
  // Returns why it could not; empty when it was written.
  std::string Append(const JobRecordEntry& entry);
  // Whether an append has failed.
  bool Failed() const { return failed_; }

 private:
  // The system's part: writes header and line in one write when the file is empty, else the line.
  std::string AppendLine(const std::string& header, const std::string& line);

  std::string path_;
  bool jsonLines_ = false;
  std::intptr_t file_ = -1;  // the system's descriptor or handle of the open file
  bool failed_ = false;
};

}  // namespace vxf::cli
