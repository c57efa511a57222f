// The job record: one whole line per job appended to a file that is never truncated, CSV with
// its header when new or JSON lines for ".jsonl"; set on the command line or once for the station
// in vxfflash-cli.conf. And the summary table that ends the text output of several units.
#include <stdlib.h>
#include <time.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "CliTestSupport.h"
#include "cli/JobRecord.h"
#include "cli/Usage.h"
#include "support/FakeDeviceTree.h"

namespace vxf::cli::testing {
namespace {

using Json = nlohmann::json;

// The fields of one CSV line as a spreadsheet reads them: quoted fields with doubled quotes.
std::vector<std::string> CsvFields(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

class CliRecordTest : public CliSessionTest {
 protected:
  // Field by column name, for each line after the header.
  std::vector<std::map<std::string, std::string>> CsvRows(const std::string& path) const {
    std::vector<std::string> lines = LinesOf(ReadAll(path));
    std::vector<std::map<std::string, std::string>> rows;
    if (lines.empty()) return rows;
    std::vector<std::string> header = CsvFields(lines[0]);
    EXPECT_EQ(header, RecordColumns());
    for (std::size_t i = 1; i < lines.size(); ++i) {
      std::vector<std::string> fields = CsvFields(lines[i]);
      EXPECT_EQ(fields.size(), header.size()) << lines[i];
      std::map<std::string, std::string> row;
      for (std::size_t f = 0; f < std::min(fields.size(), header.size()); ++f) row[header[f]] = fields[f];
      rows.push_back(row);
    }
    return rows;
  }
  static std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
  std::string Firmware() { return Write("fw.h86", IntelHexOf(PatternBytes(40 * 128))); }
};

TEST_F(CliRecordTest, TwoUnitsAtOnceAppendTwoWholeLinesEachRunAndTheTextEndsWithASummary) {
  std::string file = Firmware();
  std::string record = work + "/station.csv";
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    EXPECT_EQ(Run({"upload", "--simulate", "--port", "1,2", file, "--app-dir", app, "--record", record,
                   "--sim-fail-after", "5@2"}),
              kExitJobFailed);
    auto rows = CsvRows(record);
    ASSERT_EQ(rows.size(), 2u * run) << "the file is appended to, its header written once";
    // The jobs end in their own order: COM 2 fails after 5 blocks, before COM 1 is done.
    const auto& failed = rows[2 * run - 2];
    const auto& succeeded = rows[2 * run - 1];
    EXPECT_EQ(failed.at("port"), "COM2");
    EXPECT_EQ(failed.at("result"), "failed");
    EXPECT_EQ(failed.at("reason"), "Software upload halted: Upload failed");
    EXPECT_EQ(succeeded.at("port"), "COM1");
    EXPECT_EQ(succeeded.at("result"), "succeeded");
    EXPECT_EQ(succeeded.at("reason"), "Software Upload complete");
    for (const auto& row : {failed, succeeded}) {
      EXPECT_TRUE(std::regex_match(row.at("date"), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)")))
          << row.at("date");
      EXPECT_EQ(row.at("host"), HostName());
      EXPECT_EQ(row.at("device"), "simulated");
      EXPECT_EQ(row.at("image"), file);
      EXPECT_EQ(row.at("image_checksum").size(), 4u);
      EXPECT_EQ(row.at("blocks"), "40");
      EXPECT_EQ(row.at("kind"), "upload");
      EXPECT_EQ(row.at("version"), ProgramVersion());
      EXPECT_GT(std::stod(row.at("seconds")), 0.0);
    }
    // The text ends with the table, a row for each port in the order given.
    std::vector<std::string> lines = LinesOf(out.str());
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[lines.size() - 4], "Summary of 2 units: 1 succeeded, 1 failed");
    EXPECT_EQ(lines[lines.size() - 3], "Port  Result     Seconds  Reason");
    EXPECT_TRUE(
        std::regex_match(lines[lines.size() - 2], std::regex(R"(COM1  succeeded +\d+\.\d  Software Upload complete)")))
        << lines[lines.size() - 2];
    EXPECT_TRUE(std::regex_match(lines[lines.size() - 1],
                                 std::regex(R"(COM2  failed +\d+\.\d  Software upload halted: Upload failed)")))
        << lines[lines.size() - 1];
  }
}

TEST_F(CliRecordTest, AJobOnAnAdapterRecordsItsStableNameAndSerialNumber) {
  // COM 1 is mapped to a USB adapter by its by-id name; sysfs (a tree the test builds) knows its
  // serial number. The adapter is not really there, so the job fails at its port, and is recorded.
  environment.deviceRoot = dir.path() + "/machine";
  vxf::testing::BuildFakeDeviceTree(environment.deviceRoot);
  std::filesystem::create_directories(environment.configDirectory);
  std::ofstream(environment.configDirectory + "ports") << "COM1=" << vxf::testing::kFtdiById << "\n";
  std::string record = work + "/bench.csv";
  EXPECT_EQ(Run({"upload", "--port", "1", Firmware(), "--app-dir", app, "--record", record}), kExitJobFailed);
  auto rows = CsvRows(record);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at("device"), vxf::testing::kFtdiById);
  EXPECT_EQ(rows[0].at("adapter"), "usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0");
  EXPECT_EQ(rows[0].at("adapter_serial"), "A1B2C3");
  EXPECT_EQ(rows[0].at("result"), "failed");
}

TEST_F(CliRecordTest, JsonLinesForAJsonlNameAndTheStationsRecordLineIsHonoured) {
  std::string file = Firmware();
  std::filesystem::create_directories(environment.configDirectory);
  std::ofstream(environment.configDirectory + "vxfflash-cli.conf")
      << "# where this station keeps its record\n\n  record = line-3.jsonl  # beside this file\n";
  ASSERT_EQ(Run({"upload", "--simulate", "--port", "1,2", file, "--app-dir", app}), kExitSucceeded) << err.str();
  std::vector<std::string> lines = LinesOf(ReadAll(environment.configDirectory + "line-3.jsonl"));
  ASSERT_EQ(lines.size(), 2u);
  std::set<std::string> ports;
  for (const std::string& line : lines) {
    Json entry = Json::parse(line);
    ports.insert(entry.at("port"));
    EXPECT_EQ(entry.at("result"), "succeeded");
    EXPECT_EQ(entry.at("blocks"), 40);
    EXPECT_TRUE(entry.at("unit_checksum").is_null()) << "a small image is not checked by the unit";
    EXPECT_TRUE(entry.at("adapter_serial").is_null());
    std::vector<std::string> keys;
    nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(line);
    for (const auto& item : ordered.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, RecordColumns()) << "the CSV header's columns, in its order";
  }
  EXPECT_EQ(ports, (std::set<std::string>{"COM1", "COM2"}));

  // The command line's record goes before the station's.
  ASSERT_EQ(Run({"upload", "--simulate", "--port", "1", file, "--app-dir", app, "--record", work + "/own.csv"}),
            kExitSucceeded);
  EXPECT_EQ(CsvRows(work + "/own.csv").size(), 1u);
  EXPECT_EQ(LinesOf(ReadAll(environment.configDirectory + "line-3.jsonl")).size(), 2u);
}

TEST_F(CliRecordTest, AStationFileOrRecordThatCannotServeStopsTheRunBeforeAnyUnitIsTouched) {
  std::string file = Firmware();
  std::filesystem::create_directories(environment.configDirectory);
  std::string config = environment.configDirectory + "vxfflash-cli.conf";
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"recrod=/tmp/x.csv\n", config + ":1: 'recrod=/tmp/x.csv' is not understood; the file takes record=FILE lines"},
      {"# ok\nrecord\n", config + ":2: 'record' is not understood; the file takes record=FILE lines"},
      {"record=  \n", config + ":1: record= needs the name of the record file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::ofstream(config) << c.text;
    EXPECT_EQ(Run({"upload", "--simulate", "--port", "1", file, "--app-dir", app}), kExitUsage);
    EXPECT_EQ(err.str(), "vxfflash-cli: " + c.error + "\n");
    EXPECT_EQ(out.str(), "");
  }
  std::filesystem::remove(config);
  // A directory is no record; the run stops before the jobs are made.
  err.str("");
  EXPECT_EQ(
      RunCommandLine({"upload", "--simulate", "--port", "1", file, "--app-dir", app, "--record", work}, environment),
      kExitJobFailed);
  EXPECT_TRUE(err.str().starts_with("vxfflash-cli: the record " + work + " cannot be opened: ")) << err.str();
  EXPECT_EQ(out.str(), "");
  // --json and --record are the jobs' options.
  EXPECT_EQ(Run({"convert", file, "--json"}), kExitUsage);
  EXPECT_EQ(err.str(), "vxfflash-cli: --json is not an option of convert\n");
  EXPECT_EQ(Run({"ports", "--record", work + "/r.csv"}), kExitUsage);
  EXPECT_EQ(err.str(), "vxfflash-cli: --record is not an option of ports\n");
}

TEST(JobRecordFile, TwoWritersOfANewFileWriteOneHeaderAndWholeLines) {
  vxf::testing::TempDir dir;
  std::string path = dir.path() + "/record.csv";
  // Two programs open the new file before either writes; the header goes in once, with the first
  // line written.
  RecordFile first(path), second(path);
  JobRecordEntry entry;
  entry.facts.port = "COM1";
  entry.reason = "a, \"quoted\" reason";
  EXPECT_EQ(first.Append(entry), "");
  entry.facts.port = "COM2";
  EXPECT_EQ(second.Append(entry), "");
  std::vector<std::string> lines = LinesOf(dir.Read("record.csv"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(CsvFields(lines[0]), RecordColumns());
  EXPECT_EQ(CsvFields(lines[1])[2], "COM1");
  EXPECT_EQ(CsvFields(lines[2])[2], "COM2");
  EXPECT_EQ(CsvFields(lines[2])[11], "a, \"quoted\" reason");
}

TEST(JobRecordFile, CsvFieldsAreQuotedWhereNeededAndAlwaysOnOneLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"Software Upload complete", "Software Upload complete"},
      {"unexpected response: A,B", "\"unexpected response: A,B\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {" padded", "\" padded\""},
      {"two\r\nlines\x01", "two\\x0D\\x0Alines\\x01"},
  };
  for (const auto& [text, field] : cases) EXPECT_EQ(CsvField(text), field) << text;
}

TEST(JobRecordFile, TheTimeIsLocalWithItsOffset) {
  const char* saved = std::getenv("TZ");
  std::string restore = saved ? saved : "";
  // 2026-12-13 05:20:08 UTC
  auto time = std::chrono::system_clock::from_time_t(1797139208);
  const std::pair<const char*, const char*> zones[] = {
      {"UTC0", "2026-12-13T05:20:08+00:00"},
      {"<+0530>-5:30", "2026-12-13T10:50:08+05:30"},
      {"<-03>3", "2026-12-13T02:20:08-03:00"},
  };
  for (const auto& [zone, text] : zones) {
    ::setenv("TZ", zone, 1);
    ::tzset();
    EXPECT_EQ(LocalIsoTime(time), text) << zone;
  }
  if (saved)
    ::setenv("TZ", restore.c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
}

}  // namespace
}  // namespace vxf::cli::testing
