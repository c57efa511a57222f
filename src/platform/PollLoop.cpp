#include "platform/PollLoop.h"

#include <poll.h>

#include <cerrno>
#include <system_error>
#include <utility>
#include <vector>

namespace vxf {

void PollLoop::WatchReadable(int fd, std::function<void()> onReadable) {
  Register(fd, &Watch::readable, std::move(onReadable));
}

void PollLoop::WatchWritable(int fd, std::function<void()> onWritable) {
  Register(fd, &Watch::writable, std::move(onWritable));
}

void PollLoop::UnwatchReadable(int fd) { Unregister(fd, &Watch::readable); }

void PollLoop::UnwatchWritable(int fd) { Unregister(fd, &Watch::writable); }

bool PollLoop::IsWatchingReadable(int fd) const {
  auto it = watches_.find(fd);
  return it != watches_.end() && it->second.readable;
}

bool PollLoop::IsWatchingWritable(int fd) const {
  auto it = watches_.find(fd);
  return it != watches_.end() && it->second.writable;
}

void PollLoop::Post(std::function<void()> message) { queued_.push_back(std::move(message)); }

void PollLoop::Register(int fd, Registration Watch::*which, std::function<void()> callback) {
  Registration& slot = watches_[fd].*which;
  slot.callback = std::make_shared<std::function<void()>>(std::move(callback));
  slot.serial = nextSerial_++;
}

void PollLoop::Unregister(int fd, Registration Watch::*which) {
  auto it = watches_.find(fd);
  if (it == watches_.end()) return;
  it->second.*which = Registration{};
  if (!it->second.readable && !it->second.writable) watches_.erase(it);
}

int PollLoop::WaitAndProcess(int timeoutMs) {
  int handled = RunQueued();
  handled += DispatchReady(handled > 0 ? 0 : timeoutMs);
  handled += RunQueued();
  return handled;
}

int PollLoop::RunQueued() {
  // One message at a time off the front, so that a message that throws leaves the rest queued.
  int handled = 0;
  for (std::size_t left = queued_.size(); left > 0 && !queued_.empty(); --left) {
    std::function<void()> message = std::move(queued_.front());
    queued_.pop_front();
    ++handled;
    message();
  }
  return handled;
}

int PollLoop::DispatchReady(int timeoutMs) {
  if (watches_.empty()) {
    // Nothing could end an unlimited wait; a limited one still waits, as a tick would.
    if (timeoutMs > 0) ::poll(nullptr, 0, timeoutMs);
    return 0;
  }
  struct Polled {
    int fd;
    std::uint64_t readableSerial, writableSerial;
  };
  std::vector<pollfd> fds;
  std::vector<Polled> polled;
  for (const auto& [fd, watch] : watches_) {
    short events = 0;
    if (watch.readable) events |= POLLIN;
    if (watch.writable) events |= POLLOUT;
    fds.push_back(pollfd{fd, events, 0});
    polled.push_back(Polled{fd, watch.readable.serial, watch.writable.serial});
  }
  int ready = ::poll(fds.data(), fds.size(), timeoutMs);
  if (ready < 0) {
    if (errno == EINTR) return 0;
    throw std::system_error(errno, std::generic_category(), "poll");
  }
  int handled = 0;
  for (std::size_t i = 0; i < fds.size() && ready > 0; ++i) {
    short revents = fds[i].revents;
    if (revents == 0) continue;
    --ready;
    int fd = polled[i].fd;
    if (revents & POLLNVAL) {
      // Closed without being unwatched: it can never become ready, so keeping it would only make
      // every later poll return at once.
      auto it = watches_.find(fd);
      if (it != watches_.end() && it->second.readable.serial == polled[i].readableSerial &&
          it->second.writable.serial == polled[i].writableSerial)
        watches_.erase(it);
      continue;
    }
    if (revents & (POLLIN | POLLHUP | POLLERR))
      handled += RunIfStillWatched(fd, &Watch::readable, polled[i].readableSerial);
    if (revents & (POLLOUT | POLLHUP | POLLERR))
      handled += RunIfStillWatched(fd, &Watch::writable, polled[i].writableSerial);
  }
  return handled;
}

int PollLoop::RunIfStillWatched(int fd, Registration Watch::*which, std::uint64_t polledSerial) {
  // An earlier callback of this pass may have unwatched the descriptor, or closed it and let the
  // number be reused by a new registration that was not part of this poll.
  auto it = watches_.find(fd);
  if (it == watches_.end()) return 0;
  const Registration& registration = it->second.*which;
  if (!registration || registration.serial != polledSerial) return 0;
  std::shared_ptr<std::function<void()>> callback = registration.callback;
  (*callback)();
  return 1;
}

}  // namespace vxf
