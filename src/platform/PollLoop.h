// A message loop without a toolkit, for the command-line front end and the tests: a queue of
// posted messages and descriptors watched with poll(2). Single-threaded: everything, Post
// included, is called from the thread that runs the loop.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>

#include "platform/DescriptorWatcher.h"

namespace vxf {

class PollLoop final : public DescriptorWatcher {
 public:
  void WatchReadable(int fd, std::function<void()> onReadable) override;
  void WatchWritable(int fd, std::function<void()> onWritable) override;
  void UnwatchReadable(int fd) override;
  void UnwatchWritable(int fd) override;

  // Queues a message; it runs inside a later ProcessMessages or WaitAndProcess, never inside Post.
  void Post(std::function<void()> message);

  // Handles what is pending without waiting: the queued messages, one pass over the descriptors
  // that are ready now, then the messages those queued. Each run of the queue takes only what was
  // queued when it started and each descriptor is served at most once per call, so a message that
  // posts itself again or a descriptor that stays ready cannot keep the caller here for ever.
  // Returns how many messages and descriptor callbacks ran.
  int ProcessMessages() { return WaitAndProcess(0); }
  // The same, but when no message is queued it first waits up to timeoutMs (negative: without
  // limit, unless nothing is watched) for a descriptor to become ready.
  int WaitAndProcess(int timeoutMs);

  bool IsWatchingReadable(int fd) const;
  bool IsWatchingWritable(int fd) const;
  // Descriptors with at least one condition watched.
  int WatchedCount() const { return static_cast<int>(watches_.size()); }

 private:
  // The callback is shared so that a callback which unwatches or replaces itself keeps running on
  // an intact copy; the serial tells a registration made during a pass from the one polled.
  struct Registration {
    std::shared_ptr<std::function<void()>> callback;
    std::uint64_t serial = 0;
    explicit operator bool() const { return callback != nullptr; }
  };
  struct Watch {
    Registration readable, writable;
  };

  void Register(int fd, Registration Watch::*which, std::function<void()> callback);
  void Unregister(int fd, Registration Watch::*which);
  int RunQueued();
  int DispatchReady(int timeoutMs);
  int RunIfStillWatched(int fd, Registration Watch::*which, std::uint64_t polledSerial);

  std::map<int, Watch> watches_;
  std::deque<std::function<void()>> queued_;
  std::uint64_t nextSerial_ = 1;
};

}  // namespace vxf
