// The utility's side of the dialogue as the unit's tests write it, with none of the utility's own
// code: bytes out through the comm driver one write per byte, everything received collected from
// the notifications the host's loop delivers (a line error cleared and the read tried again), and the 50 ms tick that
// moves virtual time. Also block records built from a test image, and a whole upload run the way the utility runs it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TestHost.h"
#include "serial/CommDriver.h"
#include "sim/VirtualLink.h"

namespace vxf::sim::testing {

inline constexpr auto kTick = std::chrono::milliseconds(50);

class UtilityScript : private CommNotifyTarget {
 public:
  UtilityScript(TestHost& host, VirtualLink& link, std::uint16_t rate, int port = 1);
  ~UtilityScript() override;

  int Id() const { return id_; }
  void SetRate(std::uint16_t rate);
  // One driver write per byte, as the utility writes.
  void Send(std::string_view bytes);
  // One tick: the clock moves 50 ms, then the loop delivers what arrived.
  void Tick();
  // Ticks until the received text holds text; false when maxTicks went by without it.
  bool TickUntil(std::string_view text, int maxTicks);
  // "U" once per tick until "READY" has arrived: the number of "U" sent, or nothing after maxTicks.
  std::optional<int> Handshake(int maxTicks = 251);
  // Cuts the first line ending in `end` that holds key out of what has arrived (with everything
  // before it), ticking up to maxTicks for it.
  std::optional<std::string> WaitLine(std::string_view key, char end, int maxTicks);

  const std::string& Received() const { return received_; }
  void ClearReceived() {
    received_.clear();
    lineErrors_ = 0;
  }
  int NotificationsHandled() const { return notifications_; }
  // The line error bits cleared so that reading could go on, since the last ClearReceived.
  std::uint16_t LineErrors() const { return lineErrors_; }
  VirtualLink& Link() { return link_; }

 private:
  void CommNotify(int id, std::uint16_t code) override;

  TestHost& host_;
  VirtualLink& link_;
  int id_ = -1;
  DCB dcb_;
  std::string received_;
  std::uint16_t lineErrors_ = 0;
  int notifications_ = 0;
};

// ---- images and records, built the way the block file describes them ----
using Image = std::vector<std::uint8_t>;
// A 4 MiB image, erased, with `blocks` blocks of varied data from block `first` on, every `stride`.
Image MakeImage(std::uint32_t first, std::uint32_t blocks, std::uint32_t stride = 1);
std::string MakeRecord(std::uint32_t address, const std::uint8_t* data);
// One record per block that holds anything but 0xFF, in address order.
std::vector<std::string> RecordsOf(const Image& image);
std::uint16_t ImageSum(const Image& image);
std::string Hex4(std::uint16_t value);

// ---- a whole upload, as the utility runs it ----
struct UploadPlan {
  std::vector<std::string> records;
  bool query = true;         // after "THANK YOU": 9600 baud, the restart wait, "SWR?" and "FCS?"
  int silenceTicks = 40;     // no request this long: the record goes again
  int maxRequests = 100000;  // waits for a request, answered or not
};

struct UploadOutcome {
  std::string ending;  // "verified", "done", or what stopped the run
  int handshakes = 0;  // "U" sent
  int recordsSent = 0, resendsAsked = 0, silentResends = 0;
  std::vector<std::string> eraseLines;  // the lines between "ERASING..." and "ERASE COMPLETE"
  std::string releaseReply, checksumReply;
  // The four characters after "Main" and one separator in the checksum reply.
  std::string UnitChecksum() const;
};

UploadOutcome RunUpload(UtilityScript& utility, const UploadPlan& plan);

// A unit on COM1 behind a virtual link, and the utility's end of it.
struct Rig {
  explicit Rig(UnitOptions options = {}, std::uint16_t rate = 38400)
      : unit(std::move(options)), link(host, unit), utility(host, link, rate) {}
  // Switched on a tick before the utility starts, so the first "U" finds the loader listening;
  // the glitch of the power coming on has arrived by then, and the utility starts afresh.
  void PowerOnAndSettle() {
    link.PowerOn();
    utility.Tick();
    utility.ClearReceived();
  }

  TestHost host;
  Unit unit;
  VirtualLink link;
  UtilityScript utility;
};

}  // namespace vxf::sim::testing
