// The queues and notifications of the POSIX comm driver: reading, writing, flushing, status and
// events, and the loop callbacks that report received data and a drained transmit queue.
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/PosixCommDriver.h"
#include "platform/PosixCommDriverPort.h"

namespace vxf {
namespace {

// Polls with a zero timeout, so it never waits. It returns true only when revents holds POLLHUP,
// POLLERR or POLLNVAL.
bool HasHungUp(int fd) {
  pollfd probe{fd, POLLIN, 0};
  return ::poll(&probe, 1, 0) > 0 && (probe.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace

int PosixCommDriver::ReadComm(int id, std::uint8_t* buffer, int n) {
  Port* port = Find(id);
  if (port == nullptr) return RefusedPortId(id);
  // Counting the call shows OnReadable that its notice was acted on; clearing the stall lets
  // watching resume.
  ++port->readCalls;
  port->stalled = false;
  int result = 0;
  // Counters are read first, so a receive error that has just happened refuses this read rather
  // than the next one.
  CollectLineErrors(*port);
  if ((port->errors & kReceiveErrors) != 0 || port->hungUp) {
    result = -1;
  } else if (n > 0) {
    ssize_t count = ::read(port->fd, buffer, static_cast<std::size_t>(n));
    if (count > 0) {
      result = static_cast<int>(count);
    } else if (count == 0 ? HasHungUp(port->fd) : (errno != EAGAIN && errno != EINTR)) {
      // A terminal without data says EAGAIN, so no bytes and no error is the other end gone (a
      // pseudo-terminal's master closed, an adapter unplugged), and so is EIO.
      HangUp(*port);
      result = -1;
    }
  }
  UpdateWatches(*port);
  return result;
}

int PosixCommDriver::WriteComm(int id, const std::uint8_t* buffer, int n) {
  Port* port = Find(id);
  if (port == nullptr) return RefusedPortId(id);
  port->stalled = false;
  if (n <= 0) return 0;
  if (port->hungUp) {
    port->errors |= CE_IOE;
    return -1;
  }
  const std::size_t wanted = static_cast<std::size_t>(n);
  std::size_t accepted = 0;
  // A direct write is tried only when nothing is held. Whatever it does not take, after a short
  // write or EAGAIN, falls to the queue below.
  if (port->pending.empty()) {
    ssize_t written = ::write(port->fd, buffer, wanted);
    if (written > 0) {
      accepted = static_cast<std::size_t>(written);
    } else if (written < 0 && errno != EAGAIN && errno != EINTR) {
      HangUp(*port);
      return -1;
    }
  }
  // Behind bytes already held here, nothing may overtake them.
  const std::size_t room = port->txQueueSize > port->pending.size() ? port->txQueueSize - port->pending.size() : 0;
  // With txQueueSize 100, 30 bytes pending and n 80, room is 70. So 70 bytes are held, WriteComm
  // returns 70 and CE_TXFULL marks the 10 refused.
  const std::size_t held = std::min(wanted - accepted, room);
  const bool wasEmpty = port->pending.empty();
  port->pending.insert(port->pending.end(), buffer + accepted, buffer + accepted + held);
  accepted += held;
  if (accepted < wanted) port->errors |= CE_TXFULL;
  // With bytes already held the direct write was skipped, so the whole queue is pushed now.
  if (!wasEmpty) SendPending(*port);
  if (port->pending.empty() && !port->hungUp) NoteTransmitEmpty(*port);
  UpdateWatches(*port);
  return port->hungUp && accepted == 0 ? -1 : static_cast<int>(accepted);
}

int PosixCommDriver::FlushComm(int id, int queue) {
  Port* port = Find(id);
  if (port == nullptr) return RefusedPortId(id);
  port->stalled = false;
  // Queue 0 drops the held bytes, the waiting EV_TXEMPTY notice and the kernel's output. Queue 1
  // also counts as a read, so a notice answered by a flush does not stall the port.
  if (queue == 0) {
    port->pending.clear();
    port->transmitEmptyToNotify = false;
    ::tcflush(port->fd, TCOFLUSH);
  } else if (queue == 1) {
    ++port->readCalls;
    ::tcflush(port->fd, TCIFLUSH);
    port->events &= ~EV_RXCHAR;
  } else {
    return -1;
  }
  UpdateWatches(*port);
  return 0;
}

void PosixCommDriver::SendPending(Port& port) {
  while (!port.pending.empty()) {
    ssize_t written = ::write(port.fd, port.pending.data(), port.pending.size());
    if (written > 0) {
      port.pending.erase(port.pending.begin(), port.pending.begin() + written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else {
      // A zero return or EAGAIN keeps the bytes for the next writable callback; any other error
      // counts as a hang-up.
      if (written < 0 && errno != EAGAIN) HangUp(port);
      return;
    }
  }
}

void PosixCommDriver::NoteTransmitEmpty(Port& port) {
  if ((port.eventMask & EV_TXEMPTY) == 0) return;
  port.events |= EV_TXEMPTY;
  // Told through the loop, never from inside WriteComm, so that the target's handler does not run
  // in the middle of the write that caused it.
  port.transmitEmptyToNotify = port.target != nullptr;
}

void PosixCommDriver::OnReadable(int id, std::uint64_t opening) {
  Port* port = FindOpening(id, opening);
  if (port == nullptr) return;
  port->events |= port->eventMask & EV_RXCHAR;
  const std::uint64_t readCallsBefore = port->readCalls;
  if (port->target != nullptr) port->target->CommNotify(id, CN_EVENT);
  // The target may have closed the port, or closed and opened it again, while it was told.
  port = FindOpening(id, opening);
  // If the target read or flushed while being told, watching stays on, and the next pass of the
  // loop reports any data left.
  if (port == nullptr || port->readCalls != readCallsBefore) return;
  int queued = 0;
  // Readable yet unread: poll's hang-up bits with nothing queued, or a failing FIONREAD, mean the
  // device is gone. Otherwise data waits, and watching pauses.
  if (HasHungUp(port->fd) && (::ioctl(port->fd, FIONREAD, &queued) != 0 || queued == 0))
    HangUp(*port);
  else
    port->stalled = true;
  UpdateWatches(*port);
}

void PosixCommDriver::OnWritable(int id, std::uint64_t opening) {
  Port* port = FindOpening(id, opening);
  if (port == nullptr) return;
  // EV_TXEMPTY is raised only when this call emptied a queue that held bytes, not when the
  // callback only delivers an earlier notice.
  const bool hadPending = !port->pending.empty();
  SendPending(*port);
  if (hadPending && port->pending.empty() && !port->hungUp) NoteTransmitEmpty(*port);
  const bool notify = port->transmitEmptyToNotify && port->pending.empty();
  // The notice is cleared and the watches updated before the target runs; the port is not touched
  // after the call.
  if (notify) port->transmitEmptyToNotify = false;
  UpdateWatches(*port);
  if (notify && port->target != nullptr) port->target->CommNotify(id, CN_EVENT);
}

void PosixCommDriver::SetCommEventMask(int id, std::uint16_t mask) {
  Port* port = Find(id);
  if (port == nullptr) return;
  port->eventMask = mask;
  port->stalled = false;
  UpdateWatches(*port);
}

std::uint16_t PosixCommDriver::GetCommEventMask(int id, std::uint16_t mask) {
  Port* port = Find(id);
  if (port == nullptr) return 0;
  std::uint16_t occurred = port->events & mask;
  port->events &= ~mask;
  return occurred;
}

bool PosixCommDriver::EnableCommNotification(int id, CommNotifyTarget* target, int /*rxThreshold*/,
                                             int /*txThreshold*/) {
  Port* port = Find(id);
  if (port == nullptr) return false;
  port->target = target;
  port->stalled = false;
  if (target == nullptr) port->transmitEmptyToNotify = false;
  UpdateWatches(*port);
  return true;
}

int PosixCommDriver::GetCommError(int id, COMSTAT* status) {
  Port* port = Find(id);
  if (port == nullptr) {
    if (status != nullptr) *status = COMSTAT{};
    return RefusedPortId(id);
  }
  port->stalled = false;
  CollectLineErrors(*port);
  // Errors are handed over once and then cleared, but a hang-up adds CE_IOE on every call, since
  // hungUp stays set.
  std::uint16_t errors = port->errors | (port->hungUp ? CE_IOE : 0);
  port->errors = 0;
  if (status != nullptr) {
    // A device that has gone away answers neither; its queues count as empty.
    int received = 0, unsent = 0;
    if (::ioctl(port->fd, FIONREAD, &received) != 0) received = 0;
    if (::ioctl(port->fd, TIOCOUTQ, &unsent) != 0) unsent = 0;
    *status = COMSTAT{};
    status->cbInQue = QueueCount(static_cast<std::size_t>(std::max(received, 0)));
    // The unsent count is the kernel's plus the bytes held here; for example, 12 and 30 give 42.
    status->cbOutQue = QueueCount(static_cast<std::size_t>(std::max(unsent, 0)) + port->pending.size());
  }
  UpdateWatches(*port);
  return errors;
}

void PosixCommDriver::CollectLineErrors(Port& port) {
  // Only ports with a starting snapshot are checked. The error bits come from the difference with
  // the last snapshot, which the new one then replaces; a failed read leaves it as it was.
  if (!port.lineErrorCounts) return;
  if (std::optional<LineErrorCounts> now = lineErrorCounter_(port.fd)) {
    port.errors |= LineErrorBits(*port.lineErrorCounts, *now);
    port.lineErrorCounts = now;
  }
}

void PosixCommDriver::HangUp(Port& port) {
  port.hungUp = true;
  port.errors |= CE_IOE;
  UpdateWatches(port);
}

void PosixCommDriver::UpdateWatches(Port& port) {
  // Received data is watched only with a target, EV_RXCHAR in the mask, no hang-up, no uncleared
  // receive error and no stall.
  const bool readable = port.target != nullptr && (port.eventMask & EV_RXCHAR) != 0 && !port.hungUp &&
                        (port.errors & kReceiveErrors) == 0 && !port.stalled;
  const bool writable =
      !port.hungUp && (!port.pending.empty() || (port.transmitEmptyToNotify && port.target != nullptr));
  const int id = port.id;
  const std::uint64_t opening = port.opening;
  // The watcher is told only of changes. The callbacks capture the id and opening rather than the
  // Port, so a late one finds nothing through FindOpening.
  if (readable != port.watchingReadable) {
    if (readable)
      watcher_.WatchReadable(port.fd, [this, id, opening] { OnReadable(id, opening); });
    else
      watcher_.UnwatchReadable(port.fd);
    port.watchingReadable = readable;
  }
  if (writable != port.watchingWritable) {
    if (writable)
      watcher_.WatchWritable(port.fd, [this, id, opening] { OnWritable(id, opening); });
    else
      watcher_.UnwatchWritable(port.fd);
    port.watchingWritable = writable;
  }
}

}  // namespace vxf
