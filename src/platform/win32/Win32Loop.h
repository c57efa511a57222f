// A message loop on Win32 handles, for the command-line front end and the window on Windows: a
// queue of posted messages, waitable handles watched for being signalled, and the thread's window
// messages, all handled between the steps of the caller. Every call but Post is made from the
// thread that runs the loop; Post may come from any thread (the serial ports' threads post their
// notifications through it) and wakes a waiting loop.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

// A window message, as <windows.h> declares it (MSG); this header keeps clear of <windows.h>.
struct tagMSG;

namespace vxf {

class Win32Loop {
 public:
  Win32Loop();
  ~Win32Loop();
  Win32Loop(const Win32Loop&) = delete;
  Win32Loop& operator=(const Win32Loop&) = delete;

  // Queues a message; it runs inside a later ProcessMessages or WaitAndProcess, never inside Post.
  void Post(std::function<void()> message);

  // The callback runs from the loop for as long as the handle is signalled (level-triggered), at
  // most once per pass. Watching again replaces the callback.
  void WatchHandle(void* handle, std::function<void()> onSignalled);
  void UnwatchHandle(void* handle);
  // A C runtime descriptor that can be waited on (a console's input): its system handle is
  // watched. Reading it is the callback's business.
  void WatchReadable(int fd, std::function<void()> onReadable);
  void UnwatchReadable(int fd);

  // Handles what is pending without waiting: the queued messages, the window messages, one pass
  // over the handles signalled now, then the messages those queued. Returns how many ran.
  int ProcessMessages() { return WaitAndProcess(0); }
  // Handles what is pending except the window messages: for the modal loop of a system box (a
  // message box), which dispatches those itself and must keep them for its own keys.
  int ProcessQueuedAndSignalled();
  // The same, but when no message is queued it first waits up to timeoutMs (negative: without
  // limit) for a posted message, a window message or a watched handle.
  int WaitAndProcess(int timeoutMs);

  // Sees each window message before it is dispatched; returning true keeps it from being
  // dispatched (the window's keyboard navigation takes the keys it handles this way).
  void SetWindowMessageFilter(std::function<bool(tagMSG&)> filter) { filter_ = std::move(filter); }

  int WatchedCount() const { return static_cast<int>(watches_.size()); }

 private:
  int RunQueued();
  int DispatchWindowMessages();
  int DispatchSignalled();

  std::mutex mutex_;
  std::deque<std::function<void()>> queued_;
  void* wake_ = nullptr;  // an event set by Post
  std::map<void*, std::shared_ptr<std::function<void()>>> watches_;
  std::function<bool(tagMSG&)> filter_;
};

}  // namespace vxf
