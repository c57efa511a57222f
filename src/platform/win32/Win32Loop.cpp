/*
 * Runs a message loop on Windows that joins three sources: closures posted from any thread, the
 * thread's window messages, and waitable handles each with a callback. Post and RunQueued are the
 * only methods that lock; Post queues under the mutex and sets an auto-reset wake event that ends
 * a waiting WaitAndProcess. The watch table is not locked. Each dispatch method returns how many
 * items it handled.
 */
#include "platform/win32/Win32Loop.h"

#include <io.h>
#include <windows.h>

#include <vector>

namespace vxf {

// Auto-reset and unsignalled, so one wait consumes each SetEvent.
Win32Loop::Win32Loop() : wake_(::CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

Win32Loop::~Win32Loop() {
  if (wake_ != nullptr) ::CloseHandle(wake_);
}

void Win32Loop::Post(std::function<void()> message) {
  {
    std::lock_guard lock(mutex_);
    queued_.push_back(std::move(message));
  }
  ::SetEvent(wake_);
}

void Win32Loop::WatchHandle(void* handle, std::function<void()> onSignalled) {
  // Each watch gets a new shared_ptr, which is how DispatchSignalled tells a replaced callback
  // from the one it copied.
  watches_[handle] = std::make_shared<std::function<void()>>(std::move(onSignalled));
}

void Win32Loop::UnwatchHandle(void* handle) { watches_.erase(handle); }

void Win32Loop::WatchReadable(int fd, std::function<void()> onReadable) {
  // A descriptor with no system handle is ignored.
  HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (handle != INVALID_HANDLE_VALUE) WatchHandle(handle, std::move(onReadable));
}

void Win32Loop::UnwatchReadable(int fd) {
  HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (handle != INVALID_HANDLE_VALUE) UnwatchHandle(handle);
}

int Win32Loop::RunQueued() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    // The whole queue is taken under the lock and run outside it. A message that posts adds to the
    // next batch, not this one.
    batch.swap(queued_);
  }
  for (auto& message : batch) message();
  return static_cast<int>(batch.size());
}

int Win32Loop::DispatchWindowMessages() {
  int count = 0;
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Left for the caller's own loop to see.
      ::PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    ++count;
    // Filtered messages are counted too; true from the filter means the message was handled.
    if (filter_ && filter_(message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return count;
}

int Win32Loop::DispatchSignalled() {
  int count = 0;
  // A copy, so callbacks may change watches_ while this loops; the shared_ptr keeps each copied
  // callback alive.
  std::vector<std::pair<void*, std::shared_ptr<std::function<void()>>>> watched(watches_.begin(), watches_.end());
  for (auto& [handle, callback] : watched) {
    // A callback may have removed or replaced a later one.
    auto still = watches_.find(handle);
    if (still == watches_.end() || still->second != callback) continue;
    if (::WaitForSingleObject(handle, 0) != WAIT_OBJECT_0) continue;
    (*callback)();
    ++count;
  }
  return count;
}

int Win32Loop::ProcessQueuedAndSignalled() {
  int count = RunQueued();
  count += DispatchSignalled();
  // The second pass runs what the handle callbacks posted.
  return count + RunQueued();
}

int Win32Loop::WaitAndProcess(int timeoutMs) {
  int count = RunQueued();
  // Waits only when nothing was queued and the timeout is not zero; a negative timeout waits
  // without end.
  if (count == 0 && timeoutMs != 0) {
    std::vector<HANDLE> handles{wake_};
    for (const auto& [handle, callback] : watches_)
      if (handles.size() < MAXIMUM_WAIT_OBJECTS - 1) handles.push_back(handle);
    ::MsgWaitForMultipleObjectsEx(static_cast<DWORD>(handles.size()), handles.data(),
                                  timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs), QS_ALLINPUT,
                                  MWMO_INPUTAVAILABLE);
  }
  // Whatever ended the wait, all three sources are processed.
  count += DispatchWindowMessages();
  count += DispatchSignalled();
  count += RunQueued();
  return count;
}

}  // namespace vxf
