/*
 * Tests PollLoop, a loop that runs posted callbacks and calls back watched descriptors when they
 * are readable or writable. ProcessMessages returns how many callbacks ran. It serves posted
 * messages in order, once before and once after a single descriptor pass, and leaves the rest
 * queued when one throws. Readiness is level-triggered, watches can be changed from inside
 * callbacks, and closed descriptors are dropped. WaitAndProcess blocks until something is ready
 * but returns at once when nothing could end the wait.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/PollLoop.h"

namespace vxf {
namespace {

// Owns both ends of a pipe; a closed end is set to -1 so the destructor does not close it twice.
class Pipe {
 public:
  Pipe() {
    if (::pipe(fds_) != 0) throw std::runtime_error("pipe failed");
  }
  ~Pipe() {
    CloseReadEnd();
    CloseWriteEnd();
  }
  int readEnd() const { return fds_[0]; }
  int writeEnd() const { return fds_[1]; }
  void Put(char byte) const { ASSERT_EQ(::write(fds_[1], &byte, 1), 1); }
  int Take() const {
    char byte = 0;
    // Gives -1 on end of file or error, which the hang-up test relies on.
    return ::read(fds_[0], &byte, 1) == 1 ? byte : -1;
  }
  void CloseReadEnd() { CloseEnd(0); }
  void CloseWriteEnd() { CloseEnd(1); }

 private:
  void CloseEnd(int end) {
    if (fds_[end] >= 0) ::close(fds_[end]);
    fds_[end] = -1;
  }
  int fds_[2] = {-1, -1};
};

TEST(PollLoop, PostedMessagesRunInOrderAtTheNextCallNeverInsidePost) {
  PollLoop loop;
  std::vector<int> ran;
  for (int i = 1; i <= 3; ++i) loop.Post([&ran, i] { ran.push_back(i); });
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(loop.ProcessMessages(), 3);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(loop.ProcessMessages(), 0);
}

TEST(PollLoop, AMessageThatPostsItselfAgainCannotHoldTheCaller) {
  PollLoop loop;
  int runs = 0;
  // The closure re-posts itself by reference each run, so a loop that drained its queue until
  // empty would never return.
  std::function<void()> again = [&] {
    ++runs;
    loop.Post(again);
  };
  loop.Post(again);
  // Once before and once after the descriptor pass; the rest waits for later calls.
  EXPECT_EQ(loop.ProcessMessages(), 2);
  // Two runs per call, so four after two calls.
  EXPECT_EQ(loop.ProcessMessages(), 2);
  EXPECT_EQ(runs, 4);
}

TEST(PollLoop, AMessageThatThrowsLeavesTheOthersQueued) {
  PollLoop loop;
  std::vector<std::string> ran;
  loop.Post([&] {
    ran.push_back("first");
    throw std::runtime_error("abandoned");
  });
  loop.Post([&] { ran.push_back("second"); });
  // The throw escapes the first call; "second" stays queued and runs alone on the next call.
  EXPECT_THROW(loop.ProcessMessages(), std::runtime_error);
  EXPECT_EQ(loop.ProcessMessages(), 1);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
}

TEST(PollLoop, AReadableDescriptorIsServedOncePerCallWhileDataWaits) {
  PollLoop loop;
  Pipe pipe;
  int calls = 0;
  loop.WatchReadable(pipe.readEnd(), [&] { ++calls; });
  EXPECT_TRUE(loop.IsWatchingReadable(pipe.readEnd()));
  EXPECT_FALSE(loop.IsWatchingWritable(pipe.readEnd()));
  // An empty pipe is not readable, so nothing runs.
  EXPECT_EQ(loop.ProcessMessages(), 0);
  pipe.Put('x');
  // Level-triggered: unread data reports itself on every call, but only once per call.
  EXPECT_EQ(loop.ProcessMessages(), 1);
  EXPECT_EQ(loop.ProcessMessages(), 1);
  EXPECT_EQ(calls, 2);
  // Once the byte is read, the descriptor stops reporting.
  EXPECT_EQ(pipe.Take(), 'x');
  EXPECT_EQ(loop.ProcessMessages(), 0);
  EXPECT_EQ(calls, 2);
}

TEST(PollLoop, AWritableCallbackThatUnwatchesItselfRunsOnce) {
  PollLoop loop;
  Pipe pipe;
  int calls = 0;
  // The write end of an empty pipe is always writable, so only the self-unwatch keeps this to one
  // run.
  loop.WatchWritable(pipe.writeEnd(), [&] {
    ++calls;
    loop.UnwatchWritable(pipe.writeEnd());
  });
  EXPECT_EQ(loop.ProcessMessages(), 1);
  EXPECT_EQ(loop.ProcessMessages(), 0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(loop.WatchedCount(), 0);
}

// Whichever callback the pass reaches first unwatches the other, and the test checks only the
// counts.
TEST(PollLoop, ADescriptorUnwatchedByAnEarlierCallbackOfThePassIsNotServed) {
  PollLoop loop;
  Pipe first, second;
  first.Put('a');
  second.Put('b');
  std::vector<int> served;
  loop.WatchReadable(first.readEnd(), [&] {
    served.push_back(first.readEnd());
    loop.Unwatch(second.readEnd());
  });
  loop.WatchReadable(second.readEnd(), [&] {
    served.push_back(second.readEnd());
    loop.Unwatch(first.readEnd());
  });
  EXPECT_EQ(loop.ProcessMessages(), 1);
  EXPECT_EQ(served.size(), 1u);
  EXPECT_EQ(loop.WatchedCount(), 1);
}

TEST(PollLoop, ACallbackThatReplacesItselfFinishesAndTheNewOneRunsFromTheNextCall) {
  PollLoop loop;
  Pipe pipe;
  pipe.Put('x');
  std::vector<std::string> ran;
  // Long enough to need heap storage, so if replacing the watch destroyed the running callback,
  // its captured copy would be freed before ran.push_back uses it.
  std::string name = "original, long enough to live on the heap rather than inline";
  loop.WatchReadable(pipe.readEnd(), [&, name] {
    loop.WatchReadable(pipe.readEnd(), [&] { ran.push_back("replacement"); });
    ran.push_back(name);  // the capture must still be alive after the replacement
  });
  EXPECT_EQ(loop.ProcessMessages(), 1);
  EXPECT_EQ(loop.ProcessMessages(), 1);
  EXPECT_EQ(ran, (std::vector<std::string>{name, "replacement"}));
}

TEST(PollLoop, ADescriptorClosedWithoutUnwatchingIsDropped) {
  PollLoop loop;
  Pipe pipe;
  int calls = 0;
  loop.WatchReadable(pipe.readEnd(), [&] { ++calls; });
  // Closed without Unwatch: the loop removes the watch and does not call back.
  pipe.CloseReadEnd();
  EXPECT_EQ(loop.ProcessMessages(), 0);
  EXPECT_EQ(loop.WatchedCount(), 0);
  EXPECT_EQ(calls, 0);
}

TEST(PollLoop, AHangUpCountsAsReadable) {
  PollLoop loop;
  Pipe pipe;
  int result = 0;
  // Closing the write end makes the read end hang up; the loop serves that as readable and Take
  // sees end of file.
  loop.WatchReadable(pipe.readEnd(), [&] {
    result = pipe.Take();
    loop.Unwatch(pipe.readEnd());
  });
  pipe.CloseWriteEnd();
  EXPECT_EQ(loop.ProcessMessages(), 1);
  EXPECT_EQ(result, -1);
}

TEST(PollLoop, WaitAndProcessReturnsWhenADescriptorBecomesReady) {
  PollLoop loop;
  Pipe pipe;
  int taken = 0;
  loop.WatchReadable(pipe.readEnd(), [&] { taken = pipe.Take(); });
  // Whether the byte arrives before or during the wait, WaitAndProcess(-1) returns after serving
  // it once.
  std::thread writer([&] { pipe.Put('w'); });
  int handled = loop.WaitAndProcess(-1);
  writer.join();
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(taken, 'w');
}

TEST(PollLoop, WaitAndProcessWithoutLimitReturnsWhenNothingCouldEndTheWait) {
  PollLoop loop;
  // -1 means no time limit; with nothing watched or queued the wait could never end, so it returns
  // 0 at once.
  EXPECT_EQ(loop.WaitAndProcess(-1), 0);
  bool ran = false;
  loop.Post([&] { ran = true; });
  EXPECT_EQ(loop.WaitAndProcess(-1), 1);
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace vxf
