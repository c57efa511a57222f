// A pseudo-terminal standing in for a serial adapter: the driver opens the slave through a port
// map in a temporary config directory, the test plays the device on the master.
#pragma once

#include <cstdint>
#include <string>

#include "platform/PollLoop.h"
#include "platform/PortMap.h"
#include "support/TempDir.h"

namespace vxf::testing {

class PseudoTerminal {
 public:
  // Maps COM port to the slave.
  explicit PseudoTerminal(int port = 3);
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  int master() const { return master_; }
  // The test's own descriptor of the slave, for reading back what the driver set.
  int slave() const { return slave_; }
  const std::string& slavePath() const { return slavePath_; }
  // The config directory holding the port map, ending with '/'.
  std::string configDirectory() const { return config_.path() + "/"; }
  PortMap portMap() const { return PortMap(configDirectory()); }
  // A lock directory of the terminal's own, which the drivers made while it lives use in place
  // of the system's (through VXF_LOCK_DIR), so that tests leave no lock files there.
  std::string lockDirectory() const { return config_.path() + "/lock"; }
  // Rewrites the port map file.
  void WritePortMap(const std::string& text) const;

  // Runs the loop while the terminal has no room, so that the driver can make some.
  void WriteMaster(const std::string& bytes, PollLoop* loop = nullptr) const;
  // What the master can read now, without waiting.
  std::string ReadMasterNow() const;
  // Reads the master, running the loop between reads, until `count` bytes came or the loop has
  // been idle for idleLimit waits of 50 ms.
  std::string ReadMaster(PollLoop& loop, std::size_t count, int idleLimit = 40) const;
  void CloseMaster();
  void CloseSlave();

 private:
  TempDir config_;
  int master_ = -1, slave_ = -1;
  std::string slavePath_;
};

// Runs the loop until done() holds or it has been idle for idleLimit waits of 50 ms; returns done().
template <typename Done>
bool RunLoopUntil(PollLoop& loop, Done done, int idleLimit = 40) {
  for (int idle = 0; !done() && idle < idleLimit;)
    if (loop.WaitAndProcess(50) == 0) ++idle;
  return done();
}

}  // namespace vxf::testing
