// How the serial driver hears from the message loop that a descriptor can be read or written,
// so that received data and a draining transmit queue are handled between other messages and
// never by blocking. The command-line loop implements it with poll(2), the window with socket
// notifiers.
#pragma once

#include <functional>

namespace vxf {

class DescriptorWatcher {
 public:
  virtual ~DescriptorWatcher() = default;

  // The callback runs from the message loop for as long as the condition holds (level-triggered),
  // so a watcher must be removed once its owner cannot make progress, or the loop spins. A hang-up
  // or an error on the descriptor counts as readable and as writable: the owner finds out by its
  // next read or write. Watching again replaces the callback. Callbacks may watch and unwatch any
  // descriptor, their own included, while they run.
  virtual void WatchReadable(int fd, std::function<void()> onReadable) = 0;
  virtual void WatchWritable(int fd, std::function<void()> onWritable) = 0;
  // No effect when the descriptor is not watched for that condition.
  virtual void UnwatchReadable(int fd) = 0;
  virtual void UnwatchWritable(int fd) = 0;

  // To be called before the descriptor is closed: its number may come back for another file.
  void Unwatch(int fd) {
    UnwatchReadable(fd);
    UnwatchWritable(fd);
  }
};

}  // namespace vxf
