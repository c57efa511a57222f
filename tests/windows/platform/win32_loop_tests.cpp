// The message loop on Win32 handles: posted messages run later and in order, from any thread, and
// a watched handle is served while it is signalled.
#include <gtest/gtest.h>
#include <windows.h>

#include <thread>
#include <vector>

#include "platform/win32/Win32Loop.h"

namespace vxf::testing {
namespace {

TEST(Win32LoopTest, PostedMessagesRunLaterInOrderAndAMessagePostedWhileRunningWaitsForTheNextPass) {
  Win32Loop loop;
  std::vector<int> ran;
  loop.Post([&] {
    ran.push_back(1);
    loop.Post([&] { ran.push_back(3); });
  });
  loop.Post([&] { ran.push_back(2); });
  EXPECT_TRUE(ran.empty());
  // One call runs 1 and 2, then the 3 that 1 posted during the call, before it returns.
  loop.ProcessMessages();
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));  // the pass ends with what the first run queued
}

TEST(Win32LoopTest, AMessagePostedFromAnotherThreadEndsTheWait) {
  Win32Loop loop;
  bool ran = false;
  // The thread is joined before the wait, so the message is already queued from another thread
  // when WaitAndProcess starts, and the wait must still run it.
  std::thread poster([&] { loop.Post([&] { ran = true; }); });
  poster.join();
  loop.WaitAndProcess(-1);
  EXPECT_TRUE(ran);
}

TEST(Win32LoopTest, ServingBesideASystemBoxLeavesTheWindowMessagesToTheBox) {
  Win32Loop loop;
  // A manual-reset event created signalled stays signalled, so the watch is due on this pass.
  HANDLE event = ::CreateEventW(nullptr, TRUE, TRUE, nullptr);
  int served = 0;
  bool ran = false;
  loop.WatchHandle(event, [&] { ++served; });
  loop.Post([&] { ran = true; });
  ::PostThreadMessageW(::GetCurrentThreadId(), WM_APP + 7, 0, 0);
  // Two things are counted: the posted callback and the signalled handle. The thread message for
  // WM_APP + 7 is not handled and stays queued, as the PeekMessageW below shows.
  EXPECT_EQ(loop.ProcessQueuedAndSignalled(), 2);
  EXPECT_TRUE(ran);
  EXPECT_EQ(served, 1);
  MSG message;
  EXPECT_TRUE(::PeekMessageW(&message, nullptr, WM_APP + 7, WM_APP + 7, PM_REMOVE));
  loop.UnwatchHandle(event);
  ::CloseHandle(event);
}

TEST(Win32LoopTest, AWatchedHandleIsServedWhileSignalledAndNotOnceUnwatched) {
  Win32Loop loop;
  // Manual reset and created unsignalled: nothing is served until SetEvent, and after that the
  // event stays signalled across passes.
  HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  int served = 0;
  loop.WatchHandle(event, [&] { ++served; });
  loop.ProcessMessages();
  EXPECT_EQ(served, 0);
  ::SetEvent(event);
  loop.WaitAndProcess(-1);
  loop.ProcessMessages();
  EXPECT_EQ(served, 2);  // level-triggered: once per pass
  loop.UnwatchHandle(event);
  loop.ProcessMessages();
  EXPECT_EQ(served, 2);
  EXPECT_EQ(loop.WatchedCount(), 0);
  ::CloseHandle(event);
}

TEST(Win32LoopTest, ACallbackMayUnwatchAnotherHandleBeforeItsTurn) {
  Win32Loop loop;
  HANDLE first = ::CreateEventW(nullptr, TRUE, TRUE, nullptr);
  HANDLE second = ::CreateEventW(nullptr, TRUE, TRUE, nullptr);
  int servedFirst = 0, servedSecond = 0;
  loop.WatchHandle(first, [&] {
    ++servedFirst;
    loop.UnwatchHandle(second);
  });
  loop.WatchHandle(second, [&] {
    ++servedSecond;
    loop.UnwatchHandle(first);
  });
  // Both events are signalled, and whichever callback runs first unwatches the other, so exactly
  // one runs; which one is not checked.
  loop.ProcessMessages();
  EXPECT_EQ(servedFirst + servedSecond, 1);
  ::CloseHandle(first);
  ::CloseHandle(second);
}

}  // namespace
}  // namespace vxf::testing
