/*
 * Drives the utility's end of a virtual serial link: the constructor opens a comm port and
 * registers for notifications, Send writes byte by byte, and Tick advances virtual time and then
 * lets the host deliver the notifications that CommNotify turns into received_. TickUntil,
 * Handshake and WaitLine all loop over Tick and search received_, so text arrives only while time
 * is moved. RunUpload builds a whole upload on these: handshake, "GO", the erase lines, records
 * answered request by request, "UPLOAD DONE", then optional queries at 9600 baud. MakeImage,
 * RecordsOf and MakeRecord build the records it sends.
 */
#include "UtilityScript.h"

#include <cstdio>

#include "sim/Flash.h"

namespace vxf::sim::testing {

UtilityScript::UtilityScript(TestHost& host, VirtualLink& link, std::uint16_t rate, int port)
    : host_(host), link_(link) {
  // On a negative id the constructor and the destructor skip every other call.
  id_ = link_.OpenComm("COM" + std::to_string(port), 1024, 1024);
  if (id_ < 0) return;
  dcb_.Id = static_cast<std::uint8_t>(id_);
  dcb_.ByteSize = 8;
  dcb_.BaudRate = rate;
  link_.SetCommState(dcb_);
  // CommNotify reads only when EV_RXCHAR is among the reported events.
  link_.SetCommEventMask(id_, EV_RXCHAR | EV_TXEMPTY);
  link_.EnableCommNotification(id_, this, -1, -1);
}

UtilityScript::~UtilityScript() {
  if (id_ < 0) return;
  // Unregistered before closing, so no notification reaches this object once it is gone.
  link_.EnableCommNotification(id_, nullptr, 0, 0);
  link_.CloseComm(id_);
}

// Only the rate changes; Id and ByteSize in dcb_ stay as the constructor set them.
void UtilityScript::SetRate(std::uint16_t rate) {
  dcb_.BaudRate = rate;
  link_.SetCommState(dcb_);
}

void UtilityScript::Send(std::string_view bytes) {
  for (char c : bytes) {
    auto byte = static_cast<std::uint8_t>(c);
    link_.WriteComm(id_, &byte, 1);
  }
}

// Order matters: advancing puts arrivals on the link, and processing then runs the posted
// notifications that fill received_.
void UtilityScript::Tick() {
  link_.Advance(kTick);
  host_.ProcessMessages();
}

// Looks before each tick and once after the last, so at most maxTicks ticks run and text already
// there returns true with none.
bool UtilityScript::TickUntil(std::string_view text, int maxTicks) {
  for (int tick = 0; tick < maxTicks; ++tick) {
    if (received_.find(text) != std::string::npos) return true;
    Tick();
  }
  return received_.find(text) != std::string::npos;
}

// Looks only after each "U" and its tick: READY arriving during the third tick returns 3, and a
// READY already held still costs one "U".
std::optional<int> UtilityScript::Handshake(int maxTicks) {
  for (int sent = 1; sent <= maxTicks; ++sent) {
    Send("U");
    Tick();
    if (received_.find("READY") != std::string::npos) return sent;
  }
  return std::nullopt;
}

std::optional<std::string> UtilityScript::WaitLine(std::string_view key, char end, int maxTicks) {
  for (int tick = 0;; ++tick) {
    std::size_t at = received_.find(key);
    // Only the first occurrence of key is tried, and an end character before it does not count.
    std::size_t stop = at == std::string::npos ? at : received_.find(end, at);
    if (stop != std::string::npos) {
      std::string line = received_.substr(0, stop + 1);
      received_.erase(0, stop + 1);
      return line;
    }
    // Checked after the search, so maxTicks of 0 means one look and no tick.
    if (tick == maxTicks) return std::nullopt;
    Tick();
  }
}

void UtilityScript::CommNotify(int id, std::uint16_t code) {
  // Counted before filtering, so notifications for other ids and codes count too.
  ++notifications_;
  if (id != id_ || code != CN_EVENT) return;
  if (!(link_.GetCommEventMask(id_, EV_RXCHAR | EV_TXEMPTY) & EV_RXCHAR)) return;
  std::uint8_t chunk[255];
  int count = link_.ReadComm(id_, chunk, sizeof chunk);
  // A negative count means a line error; its bits are ORed into lineErrors_, which only
  // ClearReceived resets.
  if (count < 0) {
    // A line error holds the queue until it is cleared; then what arrived can be read.
    lineErrors_ |= static_cast<std::uint16_t>(link_.GetCommError(id_, nullptr));
    count = link_.ReadComm(id_, chunk, sizeof chunk);
  }
  // A retry that fails again or reads nothing appends nothing.
  if (count > 0) received_.append(reinterpret_cast<const char*>(chunk), static_cast<std::size_t>(count));
}

// Block b covers bytes b*128 to b*128+127. Values come from a remainder by 251, so none is 0xFF
// and every written block counts in RecordsOf; block 8 starts 56, 69, 82.
Image MakeImage(std::uint32_t first, std::uint32_t blocks, std::uint32_t stride) {
  Image image(Flash::kSize, 0xFF);
  for (std::uint32_t n = 0; n < blocks; ++n) {
    std::uint32_t block = first + n * stride;
    for (std::uint32_t i = 0; i < 128; ++i)
      image[block * 128 + i] = static_cast<std::uint8_t>((block * 7 + i * 13) % 251);
  }
  return image;
}

// Six upper-case hex digits of the byte address, 128 raw bytes, then a one-byte sum: 135
// characters in all.
std::string MakeRecord(std::uint32_t address, const std::uint8_t* data) {
  char text[8];
  std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(address));
  std::string record(text, 6);
  record.append(reinterpret_cast<const char*>(data), 128);
  std::uint8_t sum = 0;
  // The checksum is the plain 8-bit sum of the address text and data, not its negation.
  for (char c : record) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(c));
  record += static_cast<char>(sum);
  return record;
}

std::vector<std::string> RecordsOf(const Image& image) {
  std::vector<std::string> records;
  for (std::uint32_t address = 0; address < image.size(); address += 128) {
    bool blank = true;
    // Stops at the first byte that is not 0xFF.
    for (std::uint32_t i = 0; i < 128 && blank; ++i) blank = image[address + i] == 0xFF;
    if (!blank) records.push_back(MakeRecord(address, &image[address]));
  }
  return records;
}

// Kept as a 32-bit sum and cut to 16 bits: an erased 4 MiB image sums to a multiple of 65536, so
// 0, and one byte programmed to 0 gives 0xFF01.
std::uint16_t ImageSum(const Image& image) {
  std::uint32_t sum = 0;
  for (std::uint8_t byte : image) sum += byte;
  return static_cast<std::uint16_t>(sum);
}

std::string Hex4(std::uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value));
  return text;
}

// ">0000/FCS=Main:FF01\r\n" gives "FF01"; a reply without "Main" gives empty.
std::string UploadOutcome::UnitChecksum() const {
  std::size_t main = checksumReply.find("Main");
  return main == std::string::npos ? std::string() : checksumReply.substr(main + 5, 4);
}

UploadOutcome RunUpload(UtilityScript& utility, const UploadPlan& plan) {
  UploadOutcome outcome;
  auto handshakes = utility.Handshake();
  if (!handshakes) {
    outcome.ending = "no READY";
    return outcome;
  }
  outcome.handshakes = *handshakes;
  // Clears the handshake's leftovers so they cannot answer a later wait.
  utility.ClearReceived();
  utility.Send("GO\r");
  if (!utility.WaitLine("ERASING", '\r', 1000)) {
    outcome.ending = "no ERASING";
    return outcome;
  }
  for (;;) {
    // The key also matches the "ERASE ERROR" lines, which are kept with their "BLOCK" line; any
    // other such line stops the run.
    auto line = utility.WaitLine("ERASE", '\r', 1000);
    if (!line) {
      outcome.ending = "no ERASE COMPLETE";
      return outcome;
    }
    if (line->find("ERASE ERROR") != std::string::npos) {
      outcome.eraseLines.push_back(*line);
      auto block = utility.WaitLine("BLOCK", '\r', 1000);
      if (block) outcome.eraseLines.push_back(*block);
      continue;
    }
    if (line->find("COMPLETE") != std::string::npos) break;
    outcome.ending = "unexpected: " + *line;
    return outcome;
  }
  // next indexes the record to send on the next "SEND"; current is the one last sent, repeated on
  // a resend and null before the first.
  std::size_t next = 0;
  const std::string* current = nullptr;
  bool allSent = false;
  for (int requests = 0; requests < plan.maxRequests && !allSent; ++requests) {
    // "LO" appears in "SEND BLOCK", "RESEND BLOCK" and "UPLOAD FAILED", so one wait catches each
    // of them.
    auto line = utility.WaitLine("LO", '\r', plan.silenceTicks);
    // RESEND is tested first because it also holds "SEND"; no line within silenceTicks counts as a
    // resend.
    bool resend = !line || line->find("RESEND") != std::string::npos;
    if (line && !resend && line->find("SEND") != std::string::npos) {
      // A "SEND" after the last record ends the transfer without sending anything.
      allSent = next == plan.records.size();
      if (allSent) break;
      current = &plan.records[next++];
    } else if (line && !resend && line->find("FAILED") != std::string::npos) {
      outcome.ending = "UPLOAD FAILED";
      return outcome;
    } else {
      ++(line ? outcome.resendsAsked : outcome.silentResends);
    }
    if (current) {
      // Leftover text is dropped so that only replies to this record answer it.
      utility.ClearReceived();
      utility.Send(*current);
      ++outcome.recordsSent;
    }
  }
  if (!allSent) {
    outcome.ending = "transfer did not end";
    return outcome;
  }
  utility.ClearReceived();
  utility.Send("UPLOAD DONE\r");
  if (!utility.WaitLine("THANK YOU", '\r', 1000)) {
    outcome.ending = "no THANK YOU";
    return outcome;
  }
  outcome.ending = "done";
  if (!plan.query) return outcome;
  // 90 ticks are 4.5 s of virtual time for the restart before the first query.
  utility.SetRate(9600);
  for (int tick = 0; tick < 90; ++tick) utility.Tick();
  // Up to 20 tries, each waiting 100 ticks for a line ending in LF that holds "SWR=".
  for (int query = 0; query < 20 && outcome.releaseReply.empty(); ++query) {
    utility.ClearReceived();
    utility.Send("<0000/SWR?\r");
    outcome.releaseReply = utility.WaitLine("SWR=", '\n', 100).value_or("");
  }
  if (outcome.releaseReply.empty()) {
    outcome.ending = "no SWR";
    return outcome;
  }
  utility.ClearReceived();
  utility.Send("<0000/FCS?\r");
  outcome.checksumReply = utility.WaitLine("FCS", '\n', 200).value_or("");
  outcome.ending = outcome.checksumReply.empty() ? "no FCS" : "verified";
  return outcome;
}

}  // namespace vxf::sim::testing
