/*
 * Acts as the comm driver for one simulated unit, on a clock that moves only when Advance is
 * called. WriteComm queues each byte in sending_ with the time its last bit leaves. Advance then
 * goes through the due events in time order with StepTo: each byte goes to the unit, and
 * DeliverFromUnit moves the unit's sent bytes into received_ along with their error bits. Record
 * and Notify post at most one notification at a time to the host. Queued messages hold a weak copy
 * of self_, so they can tell whether the link still exists.
 */
#include "sim/VirtualLink.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "sim/LineModel.h"

namespace vxf::sim {

namespace {
// The rates the utility's driver can set; the line model works at any of them.
bool DriverAcceptsRate(std::uint32_t rate) {
  // The rate is found by a linear search of this table. For example, 14400 is accepted, and 28800
  // makes SetCommState return IE_BAUDRATE.
  static constexpr std::array<std::uint32_t, 10> kRates = {300,  600,   1200,  2400,  4800,
                                                           9600, 14400, 19200, 38400, 57600};
  return std::find(kRates.begin(), kRates.end(), rate) != kRates.end();
}

constexpr std::uint32_t kOpeningRate = 9600;

// The errors after which ReadComm refuses until GetCommError has cleared them.
constexpr std::uint16_t kReceiveErrors = CE_RXOVER | CE_OVERRUN | CE_RXPARITY | CE_FRAME | CE_BREAK;

// Turns the unit's per-byte error into CE_ bits, which DeliverFromUnit ORs into lineErrors_. For
// example, Break gives CE_BREAK|CE_FRAME. Both bits are in kReceiveErrors, so ReadComm returns -1
// until GetCommError clears them.
std::uint16_t ErrorBits(const std::optional<LineErrorKind>& error) {
  if (!error) return 0;
  switch (*error) {
    case LineErrorKind::Framing: return CE_FRAME;
    case LineErrorKind::Overrun: return CE_OVERRUN;
    case LineErrorKind::Parity: return CE_RXPARITY;
    case LineErrorKind::Break: return CE_BREAK | CE_FRAME;
  }
  return 0;
}

std::string AdapterMissing(int port) {
  return "COM" + std::to_string(port) + ": the serial adapter is not there (unplugged?)";
}
}  // namespace

VirtualLink::VirtualLink(Host& host, Unit& unit, int port)
    : host_(host), unit_(unit), port_(port), self_(std::make_shared<VirtualLink*>(this)) {}

// Clears the pointer rather than relying on self_ being freed, so anything holding the shared
// pointer sees null instead of a destroyed link.
VirtualLink::~VirtualLink() { *self_ = nullptr; }

// The checks run in this order: name, already open, adapter present, queue sizes. For example,
// with the unit on COM2, "COM1" returns IE_HARDWARE whatever the port's state.
int VirtualLink::OpenComm(const std::string& name, std::uint16_t rxQueueSize, std::uint16_t txQueueSize) {
  if (name != "COM" + std::to_string(port_)) {
    lastErrorText_ = name + " is not connected to anything; the simulated unit is on COM" + std::to_string(port_) + ".";
    return IE_HARDWARE;
  }
  if (open_) {
    lastErrorText_ = name + " is already open.";
    return IE_OPEN;
  }
  if (!adapterPresent_) {
    lastErrorText_ = AdapterMissing(port_);
    return IE_HARDWARE;
  }
  if (rxQueueSize == 0 || txQueueSize == 0) {
    lastErrorText_ = name + ": queues of no size cannot be set up.";
    return IE_MEMORY;
  }
  // Each success resets all state kept per open. The new id comes from nextId_, so an id from an
  // earlier open fails Owns.
  lastErrorText_.clear();
  open_ = true;
  dead_ = false;
  id_ = nextId_++;
  rate_ = kOpeningRate;
  rxCapacity_ = rxQueueSize;
  txCapacity_ = txQueueSize;
  received_.clear();
  sending_.clear();
  lineFreeAt_ = now_;
  lineErrors_ = eventMask_ = events_ = 0;
  target_ = nullptr;
  return id_;
}

int VirtualLink::CloseComm(int id) {
  if (!Owns(id)) return IE_NOPEN;
  open_ = false;
  dead_ = false;
  target_ = nullptr;
  received_.clear();
  sending_.clear();
  return 0;
}

int VirtualLink::SetCommState(const DCB& dcb) {
  // Compares only the low byte of the id. For example, id 257 matches a DCB whose Id is 1. A wrong
  // id gets IE_BADID even when the port is dead.
  if (!open_ || dcb.Id != static_cast<std::uint8_t>(id_ & 0xFF)) return IE_BADID;
  lastErrorText_.clear();
  if (dead_) {
    lastErrorText_ = AdapterMissing(port_);
    return IE_HARDWARE;
  }
  if (!DriverAcceptsRate(dcb.BaudRate)) {
    lastErrorText_ = "COM" + std::to_string(port_) + " cannot run at " + std::to_string(dcb.BaudRate) + " baud.";
    return IE_BAUDRATE;
  }
  if (dcb.ByteSize != 8 && dcb.ByteSize != 7) {
    lastErrorText_ = "COM" + std::to_string(port_) + " cannot send bytes of " + std::to_string(dcb.ByteSize) + " bits.";
    return IE_BYTESIZE;
  }
  // Only bytes written after this call use the new rate. Bytes already in sending_ keep the rate
  // they were stamped with.
  rate_ = dcb.BaudRate;
  return 0;
}

int VirtualLink::ReadComm(int id, std::uint8_t* buffer, int n) {
  if (!Owns(id)) return IE_NOPEN;
  // CE_TXFULL is not in kReceiveErrors, so a full transmit queue does not block reads.
  if (dead_ || (lineErrors_ & kReceiveErrors) != 0) return -1;
  int count = 0;
  while (count < n && !received_.empty()) {
    buffer[count++] = received_.front();
    received_.pop_front();
  }
  return count;
}

// Each byte's finish time follows on from the previous one. With an idle line at time t and w =
// WireTime(rate_), three bytes finish at t+w, t+2w and t+3w. Queueing stops at txCapacity_, and
// the call returns how many bytes it queued.
int VirtualLink::WriteComm(int id, const std::uint8_t* buffer, int n) {
  if (!Owns(id)) return IE_NOPEN;
  if (dead_) return -1;
  int queued = 0;
  for (; queued < n && sending_.size() < txCapacity_; ++queued) {
    lineFreeAt_ = std::max(lineFreeAt_, now_) + WireTime(rate_);
    sending_.push_back({buffer[queued], lineFreeAt_, rate_, {}});
  }
  if (queued < n) lineErrors_ |= CE_TXFULL;
  return queued;
}

int VirtualLink::FlushComm(int id, int queue) {
  if (!Owns(id)) return IE_NOPEN;
  if (dead_) return 0;  // nothing left to flush
  // Queue 0 is transmit; any other value means receive.
  if (queue == 0) {
    sending_.clear();
    lineFreeAt_ = now_;  // a byte half on the wire is cut off
  } else {
    received_.clear();
  }
  return 0;
}

int VirtualLink::GetCommError(int id, COMSTAT* status) {
  if (!Owns(id)) return IE_NOPEN;
  if (status) {
    *status = COMSTAT{};
    if (!dead_) {
      status->cbInQue = static_cast<std::uint16_t>(received_.size());
      status->cbOutQue = static_cast<std::uint16_t>(sending_.size());
    }
  }
  // CE_IOE is never stored in lineErrors_, so it is reported on every call while the port is dead.
  // Clearing lineErrors_ lets ReadComm work again.
  int errors = lineErrors_ | (dead_ ? CE_IOE : 0);
  lineErrors_ = 0;
  return errors;
}

void VirtualLink::SetCommEventMask(int id, std::uint16_t mask) {
  if (Owns(id)) eventMask_ = mask;
}

std::uint16_t VirtualLink::GetCommEventMask(int id, std::uint16_t mask) {
  if (!Owns(id)) return 0;
  std::uint16_t occurred = events_ & mask;
  // Only the bits asked for are cleared; other events stay pending.
  events_ = static_cast<std::uint16_t>(events_ & ~mask);
  return occurred;
}

bool VirtualLink::EnableCommNotification(int id, CommNotifyTarget* target, int, int) {
  if (!Owns(id)) return false;
  target_ = target;
  // Events already pending when a target is set are posted at once, so they are not missed.
  if (target_ && events_) Notify();
  return true;
}

// Steps to the earliest of the unit's next event, the plug-back time and the first outgoing byte,
// for as long as that falls within the target. The std::max stops overdue events from moving the
// clock backwards. For example, from time 0 with 10 ms, a byte due at 1 ms and a unit event at 5
// ms: StepTo(1), then StepTo(5), then now_ becomes 10.
void VirtualLink::Advance(SimTime duration) {
  SimTime target = now_ + duration;
  for (;;) {
    SimTime next = std::min(unit_.NextEvent(), plugBackAt_);
    if (!sending_.empty()) next = std::min(next, sending_.front().at);
    if (next > target) break;
    StepTo(std::max(next, now_));
  }
  now_ = target;
  unit_.AdvanceTo(now_);
  PullAdapterIfDue(now_);
  DeliverFromUnit(now_);
}

// Handles one event per call, in priority order: plug-back first, then the first due outgoing
// byte, otherwise just moving the unit on. EV_TXEMPTY is recorded when the last queued byte is
// handed over.
void VirtualLink::StepTo(SimTime at) {
  now_ = at;
  if (plugBackAt_ <= at) {
    PlugAdapterBack();
  } else if (!sending_.empty() && sending_.front().at <= at) {
    TimedByte byte = sending_.front();
    sending_.pop_front();
    unit_.Receive(byte.value, byte.rate, at);
    if (sending_.empty()) Record(EV_TXEMPTY);
  } else {
    unit_.AdvanceTo(at);
  }
  PullAdapterIfDue(at);
  DeliverFromUnit(at);
}

void VirtualLink::PullAdapterIfDue(SimTime at) {
  if (!unit_.TakeAdapterPull()) return;
  PullAdapter();
  const std::optional<AdapterPull>& pull = unit_.Options().faults.adapterPull;
  // Without backAfter, plugBackAt_ stays kNever, and only PlugAdapterBack returns the adapter.
  if (pull && pull->backAfter) plugBackAt_ = at + std::chrono::duration_cast<SimTime>(*pull->backAfter);
}

void VirtualLink::PullAdapter() {
  if (!adapterPresent_) return;
  adapterPresent_ = false;
  sending_.clear();  // what the adapter held goes with it
  lineFreeAt_ = now_;
  // With the port closed, only the adapter's absence remains, and it blocks the next OpenComm.
  if (!open_) return;
  dead_ = true;
  received_.clear();
  // As a hang-up wakes a watch on the port: the component reads, and finds out.
  Record(EV_RXCHAR);
}

void VirtualLink::PlugAdapterBack() {
  plugBackAt_ = kNever;
  // Does not revive a dead port; only CloseComm or OpenComm clears dead_.
  adapterPresent_ = true;
}

void VirtualLink::DeliverFromUnit(SimTime upTo) {
  for (const TimedByte& byte : unit_.TakeSent(upTo)) {
    // Nobody at this end, or no adapter: the byte and its error are lost.
    if (!open_ || dead_ || !adapterPresent_) {
      unit_.Answers().Undelivered();
      continue;
    }
    if (byte.error == LineErrorKind::Overrun) {
      // The receiver had no room for it: only the error is left, and the interrupt that found it.
      lineErrors_ |= CE_OVERRUN;
      Record(EV_RXCHAR);
      continue;
    }
    // A full queue drops the byte with CE_RXOVER and records no event.
    if (received_.size() >= rxCapacity_) {
      lineErrors_ |= CE_RXOVER;
      continue;
    }
    // ReceivedAt gets both the unit's rate and this end's rate, so the byte stored depends on
    // whether they match.
    received_.push_back(ReceivedAt(byte.value, byte.rate, rate_));
    lineErrors_ |= ErrorBits(byte.error);
    Record(EV_RXCHAR);
  }
}

void VirtualLink::Record(std::uint16_t event) {
  // Events outside the mask are dropped, not held, so widening the mask later does not bring them
  // back.
  if (!(eventMask_ & event)) return;
  events_ |= event;
  Notify();
}

void VirtualLink::Notify() {
  // One message at a time, as the driver does: more events before it is handled ride along.
  if (!target_ || notificationPending_) return;
  notificationPending_ = true;
  ++notificationsPosted_;
  std::weak_ptr<VirtualLink*> self = self_;
  // Captures the id so that a message posted before a close and reopen fails Owns and notifies no
  // one. notificationPending_ is cleared before CommNotify runs, so events recorded during it post
  // a new message.
  int id = id_;
  host_.Post([self, id] {
    auto alive = self.lock();
    if (!alive || !*alive) return;
    VirtualLink& link = **alive;
    link.notificationPending_ = false;
    if (link.Owns(id) && link.target_) link.target_->CommNotify(id, CN_EVENT);
  });
}

}  // namespace vxf::sim
