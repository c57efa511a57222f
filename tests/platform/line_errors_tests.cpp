/*
 * Tests LineErrorBits, which compares two snapshots of a port's error counters and sets one CE_
 * bit for each counter that differs. It also tests ReadLineErrorCounts, which gives no value for a
 * pseudo-terminal because that has no hardware counters.
 */
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <climits>

#include "platform/LineErrors.h"
#include "serial/CommDriver.h"

namespace vxf {
namespace {

// Two counter snapshots and the CE_ mask LineErrorBits must return for them.
struct CountsCase {
  LineErrorCounts before, after;
  std::uint16_t bits;
};

TEST(LineErrors, ChangedCountersBecomeErrorBits) {
  // Any change sets a bit, not only an increase: the last case wraps from INT_MAX to INT_MIN and
  // still expects CE_FRAME.
  const CountsCase cases[] = {
      {{0, 0, 0, 0}, {0, 0, 0, 0}, 0},
      {{5, 6, 7, 8}, {5, 6, 7, 8}, 0},
      {{0, 0, 0, 0}, {1, 0, 0, 0}, CE_FRAME},
      {{0, 0, 0, 0}, {0, 2, 0, 0}, CE_OVERRUN},
      {{0, 0, 0, 0}, {0, 0, 3, 0}, CE_RXPARITY},
      {{0, 0, 0, 0}, {0, 0, 0, 4}, CE_RXOVER},
      {{1, 1, 1, 1}, {2, 2, 2, 2}, CE_FRAME | CE_OVERRUN | CE_RXPARITY | CE_RXOVER},
      {{INT_MAX, 0, 0, 0}, {INT_MIN, 0, 0, 0}, CE_FRAME},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LineErrorBits(c.before, c.after), c.bits)
        << c.before.frame << "," << c.before.overrun << "," << c.before.parity << "," << c.before.bufferOverrun;
}

TEST(LineErrors, APseudoTerminalKeepsNoCounters) {
  int master = -1, slave = -1;
  // openpty gives a master/slave pair with no serial hardware behind it.
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  // A terminal without counters must give an empty optional rather than a set of zeros.
  EXPECT_FALSE(ReadLineErrorCounts(slave).has_value());
  ::close(master);
  ::close(slave);
}

}  // namespace
}  // namespace vxf
