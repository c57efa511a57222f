/*
 * Builds the byte strings and Intel HEX records that a simulated factory utility sends, and drives
 * a UtilityScript through the bootstrap. It sends zero bytes until an identification arrives, then
 * two loader blocks that each await an answer byte, then every record as a frame, resent until its
 * reply byte comes back. Before each send the script's received bytes are cleared, so every check
 * looks only at the answer to that send. RunFactory then changes the line rate and hands over to
 * RunUpload.
 */
#include "FactoryScript.h"

#include <cstdio>

namespace vxf::sim::testing {

namespace {

// Accepts only digits and uppercase A to F, which is what the hex constants and Hex2 produce.
int Nibble(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

std::uint8_t HexByte(std::string_view text, std::size_t at) {
  return static_cast<std::uint8_t>(Nibble(text[at]) << 4 | Nibble(text[at + 1]));
}

// Pairs of digits become bytes. A trailing odd digit is ignored because the loop needs i+1 < size.
std::string Bytes(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(HexByte(hex, i));
  return bytes;
}

// Gives two uppercase digits plus the terminator. Four characters leave room for both.
std::string Hex2(std::uint8_t value) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(value));
  return text;
}

bool Holds(const std::string& text, std::uint8_t byte) {
  return text.find(static_cast<char>(byte)) != std::string::npos;
}

// Ticks until something has arrived; false once more than `limit` ticks have come up empty,
// counting from what `empty` already holds.
bool AwaitReply(UtilityScript& utility, int& empty, int limit) {
  // empty is shared by reference, so the budget spans calls. With limit 100, false comes on the
  // 101st empty tick counted since the caller set empty to zero.
  for (;;) {
    utility.Tick();
    if (!utility.Received().empty()) return true;
    if (++empty > limit) return false;
  }
}

// Sends code and waits for its answer as the utility does: "" when it came and holds `answer`,
// else what went wrong.
std::string SendLoader(UtilityScript& utility, const std::string& code, std::uint8_t answer, int limit,
                       const std::string& name) {
  utility.ClearReceived();
  utility.Send(code);
  int empty = 0;
  // Each loader gets a fresh counter. limit bounds only empty ticks, and the first tick that
  // brings anything ends the wait.
  if (!AwaitReply(utility, empty, limit)) return "no answer to " + name;
  if (!Holds(utility.Received(), answer))
    return name + " answered " + Hex2(static_cast<std::uint8_t>(utility.Received()[0]));
  return "";
}

}  // namespace

std::string Loader1() { return Bytes("E6582200E6F1AB00E6F200F67EB79AB7FE70A402B2FE0821A0119DF8EA0000F6"); }

std::string Loader2() {
  return Bytes(
             "E005E6890002E6861E04E60C0308E68A1F06E60DE108E68B1E06E60E"
             "0403E68C0806E60F0000E68D0000BB0AE6585500BB13BB309A88FC60") +
         Bytes(
             "9AB6FE70FA0800006E88E6F400017EB7CB009AB7FE70F3F0B2FE7EB7"
             "0070CB00E007E000BBF649002D0749012D1549022D1049042D0ECB00") +
         Bytes(
             "BBECF030BBEAF130BBE8F120BBE6DC05B9010811A0133DFACB00BBDF"
             "F050CB006F88CB00F6F70EFECC005B44CC00F3FC0CFEA1C0F7FCB0FE7EB6CB00");
}

std::string ZeroByte() { return std::string(1, '\0'); }

// line[8] is the low digit of the record type. Data records send 00, then count and address, then
// the data. Type 1 sends the single byte 01 and is marked as the end. Any other type sends 04 with
// characters 11 and 12. For example, ":020000040008F2" gives bytes 04 08 with reply F2+2 = F4.
Frame FrameOf(std::string_view line) {
  std::uint8_t checksum = HexByte(line, line.size() - 2);
  switch (line[8]) {
    case '0': {
      std::string countAndAddress(line.substr(1, 6)), data(line.substr(9, line.size() - 11));
      return {Bytes("00" + countAndAddress + data), checksum, false};
    }
    case '1': return {Bytes("01"), checksum, true};
    default: return {Bytes("04" + std::string(line.substr(11, 2))), static_cast<std::uint8_t>(checksum + 2), false};
  }
}

// The two's-complement checksum. For example, fields 02 00 00 04 00 08 sum to 0x0E, giving 0xF2. A
// sum of 0 gives 0x100, which wraps to 0.
std::uint8_t NegatedSum(std::string_view bytes) {
  std::uint8_t sum = 0;
  for (char c : bytes) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(c));
  return static_cast<std::uint8_t>(0x100 - sum);
}

std::string HexLine(std::uint8_t type, std::uint16_t address, std::span<const std::uint8_t> data) {
  std::string fields;
  // The count is a single byte, so data longer than 255 bytes would be misrecorded. DataLines
  // keeps every record to 16 bytes.
  fields += static_cast<char>(data.size());
  fields += static_cast<char>(address >> 8);
  fields += static_cast<char>(address & 0xFF);
  fields += static_cast<char>(type);
  fields.append(data.begin(), data.end());
  fields += static_cast<char>(NegatedSum(fields));
  std::string line = ":";
  for (char c : fields) line += Hex2(static_cast<std::uint8_t>(c));
  return line;
}

std::vector<std::string> DataLines(std::uint16_t address, std::span<const std::uint8_t> bytes) {
  std::vector<std::string> lines;
  // Splits the data into records of 16 bytes, with a shorter last one. For example, 40 bytes at 0
  // give records at 0x0000, 0x0010 and 0x0020 holding 16, 16 and 8 bytes. Addresses wrap past
  // 0xFFFF.
  for (std::size_t at = 0; at < bytes.size(); at += 16)
    lines.push_back(HexLine(0x00, static_cast<std::uint16_t>(address + at),
                            bytes.subspan(at, std::min<std::size_t>(16, bytes.size() - at))));
  return lines;
}

// The thirteen texts in the order their table is laid out. Some end in "\r", and others end in ":
// " with a value following.
std::vector<std::string> StandardTexts() {
  return {"SEND BLOCK\r",
          "ERASE COMPLETE\r",
          "GO\r",
          "ERASING...\r",
          "ERASE BLOCK TIMEOUT: ",
          "RESEND BLOCK\r",
          "UPLOAD COMPLETE. PLEASE CYCLE POWER.\r",
          "ERASE ERROR: ",
          "UPLOAD FAILED\r",
          "INVALID START\r",
          "READY\r",
          "BLOCK BASE INDEX: ",
          "THANK YOU\r"};
}

// Each text is followed by a zero byte, so the table is the texts back to back, each
// zero-terminated.
std::vector<std::uint8_t> TextTable(const std::vector<std::string>& texts) {
  std::vector<std::uint8_t> table;
  for (const std::string& text : texts) {
    table.insert(table.end(), text.begin(), text.end());
    table.push_back(0);
  }
  return table;
}

// Fixed header records come first, then data records from address 0 and a closing end record, so
// FrameOf sees each record type it handles.
std::vector<std::string> ProgrammerImage(const std::vector<std::string>& texts) {
  std::vector<std::string> lines = {":020000040000FA", ":0C0000002281200000E0004000FD000014", ":020000040008F2"};
  std::vector<std::uint8_t> data = {0xFA, 0x08, 0xE8, 0x00};  // jumps over the table
  std::vector<std::uint8_t> table = TextTable(texts);
  data.insert(data.end(), table.begin(), table.end());
  for (int i = 0; i < 40; ++i) data.push_back(static_cast<std::uint8_t>(0xCC ^ i));  // stands for the code
  for (const std::string& line : DataLines(0x0000, data)) lines.push_back(line);
  lines.push_back(":00000001FF");
  return lines;
}

BootstrapOutcome RunBootstrap(UtilityScript& utility, const std::vector<std::string>& lines) {
  BootstrapOutcome outcome;
  utility.ClearReceived();
  // A zero byte, then five ticks for the answer; ten times.
  for (int attempt = 0; attempt < 10 && utility.Received().empty(); ++attempt) {
    utility.Send(ZeroByte());
    ++outcome.zeroBytes;
    for (int tick = 0; tick < 5 && utility.Received().empty(); ++tick) {
      utility.Tick();
      // What came with a line error (the glitch of a unit being switched on) is no answer.
      if (utility.LineErrors() != 0) utility.ClearReceived();
    }
  }
  outcome.identification = utility.Received();
  if (outcome.identification.empty()) {
    outcome.ending = "no identification";
    return outcome;
  }
  // The identification is accepted if either byte appears anywhere in it.
  if (!Holds(outcome.identification, 0xD5) && !Holds(outcome.identification, 0xB5)) {
    outcome.ending = "refused identification " + Hex2(static_cast<std::uint8_t>(outcome.identification[0]));
    return outcome;
  }
  if (std::string failed = SendLoader(utility, Loader1(), 0x22, 10, "Loader 1"); !failed.empty()) {
    outcome.ending = failed;
    return outcome;
  }
  if (std::string failed = SendLoader(utility, Loader2(), 0x55, 100, "Loader 2"); !failed.empty()) {
    outcome.ending = failed;
    return outcome;
  }
  for (std::size_t n = 0; n < lines.size(); ++n) {
    Frame frame = FrameOf(lines[n]);
    std::string name = "line " + std::to_string(n + 1);
    // One send count per line, incremented on every resend, so a test can see how often each
    // record went out.
    outcome.sends.push_back(0);
    // Empty ticks add up over a line's resends; five wrong answers end the job.
    int empty = 0, wrong = 0;
    for (;;) {
      utility.ClearReceived();
      utility.Send(frame.bytes);
      ++outcome.sends.back();
      // The end record ends the bootstrap after one tick. Its ending "sent" is the only one
      // RunFactory continues from.
      if (frame.end) {  // its answer is not waited for
        utility.Tick();
        outcome.ending = "sent";
        return outcome;
      }
      if (!AwaitReply(utility, empty, 100)) {
        outcome.ending = name + " timed out";
        return outcome;
      }
      if (Holds(utility.Received(), frame.reply)) break;
      if (++wrong == 5) {
        outcome.ending = name + " answered wrongly 5 times";
        return outcome;
      }
    }
  }
  // Reached only when lines has no type 1 record.
  outcome.ending = "no end record";
  return outcome;
}

FactoryOutcome RunFactory(UtilityScript& utility, const std::vector<std::string>& lines,
                          const std::vector<std::string>& flashCodeRecords) {
  FactoryOutcome outcome;
  outcome.bootstrap = RunBootstrap(utility, lines);
  // Any other ending leaves upload at its default and returns the bootstrap's outcome as is.
  if (outcome.bootstrap.ending != "sent") return outcome;
  utility.SetRate(kProgrammerLineRate);
  // One tick at the new rate comes before the clear, so the bytes from the switch are discarded
  // before the upload starts.
  utility.Tick();
  utility.ClearReceived();  // what came before the switch is thrown away
  UploadPlan plan{flashCodeRecords};
  plan.query = false;  // the programmer does not restart into an application
  outcome.upload = RunUpload(utility, plan);
  return outcome;
}

}  // namespace vxf::sim::testing
