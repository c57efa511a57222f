/*
 * Carries out the scripted driver's calls for one port at a time. Each call on a port first checks
 * that it is open and that the id is the current one, then acts on the scripted fields
 * (openFailures, lineErrors, deviceGone) and fills the recorded ones (log, rxQueue, written_).
 * Receive queues bytes and posts a notification on the host. The posted message checks target,
 * open state and id again when it runs, so a message posted before a close or a later open reaches
 * no one.
 */
#include "support/FakeCommDriver.h"

namespace vxf::testing {

int FakeCommDriver::OpenComm(const std::string& name, std::uint16_t rxq, std::uint16_t txq) {
  // Every attempt is logged, refused ones included, so a test sees the retries too.
  log.push_back("open " + name);
  // A second open leaves the open port and its id as they are.
  if (isOpen) return IE_OPEN;
  if (auto failure = openFailures.find(name); failure != openFailures.end()) {
    lastErrorText_ = failureText;
    return failure->second;
  }
  lastErrorText_.clear();
  isOpen = true;
  openName = name;
  rxQueueSize = rxq;
  txQueueSize = txq;
  // Ids only rise, so an id captured for an earlier open never matches a later one.
  openId_ = nextId_++;
  return openId_;
}

int FakeCommDriver::CloseComm(int id) {
  if (!isOpen || id != openId_) return IE_NOPEN;
  log.push_back("close");
  isOpen = false;
  // Closing clears the device loss and the notification target, so the next open starts clean.
  deviceGone = false;
  target_ = nullptr;
  return 0;
}

int FakeCommDriver::SetCommState(const DCB& dcb) {
  log.push_back("state");
  // The settings are kept even when the scripted result is a failure.
  lastDcb = dcb;
  return setCommStateResult;
}

int FakeCommDriver::ReadComm(int id, std::uint8_t* buffer, int n) {
  if (!isOpen || id != openId_) return IE_NOPEN;
  // A pending line error blocks reads without taking any byte, until GetCommError clears it.
  if (lineErrors != 0 || deviceGone) return -1;
  int count = 0;
  while (count < n && !rxQueue.empty()) {
    buffer[count++] = rxQueue.front();
    rxQueue.pop_front();
  }
  return count;
}

int FakeCommDriver::WriteComm(int id, const std::uint8_t* buffer, int n) {
  if (!isOpen || id != openId_) return IE_NOPEN;
  if (deviceGone) return -1;
  written_.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
  writeSizes.push_back(static_cast<std::size_t>(n));
  return n;
}

int FakeCommDriver::FlushComm(int id, int queue) {
  if (!isOpen || id != openId_) return IE_NOPEN;
  log.push_back("flush " + std::to_string(queue));
  // Only queue 1, the receive queue, holds bytes; a flush of 0 is just logged, since writes are
  // never queued.
  if (queue == 1) rxQueue.clear();
  return 0;
}

int FakeCommDriver::GetCommError(int id, COMSTAT* status) {
  if (!isOpen || id != openId_) return IE_NOPEN;
  if (status) {
    status->cbInQue = static_cast<std::uint16_t>(rxQueue.size());
    // Written bytes count as sent at once, so the transmit queue always reads empty.
    status->cbOutQue = 0;
  }
  std::uint16_t errors = lineErrors | (deviceGone ? CE_IOE : 0);
  // Line errors are reported once, but CE_IOE stays until the port is closed.
  lineErrors = 0;
  return errors;
}

void FakeCommDriver::SetCommEventMask(int, std::uint16_t mask) { eventMask_ = mask; }

std::uint16_t FakeCommDriver::GetCommEventMask(int, std::uint16_t mask) {
  std::uint16_t occurred = events_ & mask;
  // Only the bits asked for are cleared: with events_ 0x0005 and mask 0x0001 the call returns
  // 0x0001 and leaves 0x0004.
  events_ &= static_cast<std::uint16_t>(~mask);
  return occurred;
}

bool FakeCommDriver::EnableCommNotification(int, CommNotifyTarget* target, int, int) {
  target_ = target;
  return true;
}

void FakeCommDriver::Receive(std::string_view bytes) {
  rxQueue.insert(rxQueue.end(), bytes.begin(), bytes.end());
  if (eventMask_ & EV_RXCHAR) events_ |= EV_RXCHAR;
  // The id is captured now and compared when the message runs, after any close or reopen.
  int id = openId_;
  host_.Post([this, id] {
    if (target_ && isOpen && id == openId_) target_->CommNotify(id, CN_EVENT);
  });
}

std::string FakeCommDriver::TakeWritten() {
  std::string taken;
  taken.swap(written_);
  return taken;
}

}  // namespace vxf::testing
