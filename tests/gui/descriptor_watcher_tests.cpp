// The Qt descriptor watcher on a pipe: readable and writable conditions reach their callbacks
// from the event loop, level-triggered, and watches can change from inside a callback.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTest>

#include "gui/QtDescriptorWatcher.h"

namespace vxf::gui {
namespace {

struct Pipe {
  Pipe() { EXPECT_EQ(::pipe(fds), 0); }
  ~Pipe() {
    for (int fd : fds)
      if (fd >= 0) ::close(fd);
  }
  void CloseWriteEnd() {
    ::close(fds[1]);
    fds[1] = -1;
  }
  int fds[2] = {-1, -1};
  int ReadEnd() const { return fds[0]; }
  int WriteEnd() const { return fds[1]; }
};

TEST(QtDescriptorWatcher, ReadableRunsWhileDataWaitsAndStopsWhenUnwatched) {
  Pipe pipe;
  QtDescriptorWatcher watcher;
  int calls = 0;
  std::string received;
  watcher.WatchReadable(pipe.ReadEnd(), [&] {
    ++calls;
    char byte = 0;
    // Only one byte per call: the rest must bring the callback back, as the condition holds.
    if (::read(pipe.ReadEnd(), &byte, 1) == 1) received += byte;
    if (received == "abc") watcher.UnwatchReadable(pipe.ReadEnd());
  });
  QTest::qWait(20);
  EXPECT_EQ(calls, 0);  // nothing to read yet
  ASSERT_EQ(::write(pipe.WriteEnd(), "abcd", 4), 4);
  EXPECT_TRUE(QTest::qWaitFor([&] { return received == "abc"; }, 1000));
  QTest::qWait(30);
  EXPECT_EQ(received, "abc");  // unwatched from inside its own callback: the "d" stays unread
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(watcher.WatchCount(), 0u);
}

TEST(QtDescriptorWatcher, WritableAndReplacedCallbacks) {
  Pipe pipe;
  QtDescriptorWatcher watcher;
  std::vector<int> calls;
  watcher.WatchWritable(pipe.WriteEnd(), [&] { calls.push_back(1); });
  watcher.WatchWritable(pipe.WriteEnd(), [&] {
    calls.push_back(2);
    watcher.UnwatchWritable(pipe.WriteEnd());
  });
  EXPECT_EQ(watcher.WatchCount(), 1u);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !calls.empty(); }, 1000));
  QTest::qWait(20);
  EXPECT_EQ(calls, std::vector<int>{2});
  watcher.UnwatchWritable(pipe.WriteEnd());  // not watched any more: no effect
  watcher.UnwatchReadable(pipe.ReadEnd());
}

TEST(QtDescriptorWatcher, HangUpCountsAsReadable) {
  Pipe pipe;
  QtDescriptorWatcher watcher;
  bool sawEnd = false;
  watcher.WatchReadable(pipe.ReadEnd(), [&] {
    char byte = 0;
    if (::read(pipe.ReadEnd(), &byte, 1) == 0) {
      sawEnd = true;
      watcher.Unwatch(pipe.ReadEnd());
    }
  });
  pipe.CloseWriteEnd();
  EXPECT_TRUE(QTest::qWaitFor([&] { return sawEnd; }, 1000));
}

}  // namespace
}  // namespace vxf::gui
