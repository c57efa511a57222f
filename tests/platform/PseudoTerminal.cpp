/*
 * Opens a pseudo-terminal pair so a test can play the serial device on the master while the driver
 * opens the slave by path. The driver finds that path through a port map written into the
 * terminal's temporary config directory. A lock directory inside that directory is published
 * through VXF_LOCK_DIR. Writes to the master retry until every byte is taken, and can pump a
 * PollLoop meanwhile. Reads either take what is there now or keep pumping until a byte count
 * arrives or idleness runs out. Each descriptor is closed at most once, since closing sets it to
 * -1.
 */
#include "PseudoTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace vxf::testing {

PseudoTerminal::PseudoTerminal(int port) {
  char name[256] = {};
  if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
  slavePath_ = name;
  // The slave starts cooked with echo on; until the driver opens it, raw keeps the master's bytes
  // from being echoed or held back for a line.
  termios terminal{};
  ::tcgetattr(slave_, &terminal);
  ::cfmakeraw(&terminal);
  ::tcsetattr(slave_, TCSANOW, &terminal);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  // Port 3 with slave /dev/pts/5, for example, writes the line "COM3=/dev/pts/5".
  WritePortMap("COM" + std::to_string(port) + "=" + slavePath_ + "\n");
  std::filesystem::create_directory(lockDirectory());
  ::setenv("VXF_LOCK_DIR", lockDirectory().c_str(), 1);
}

PseudoTerminal::~PseudoTerminal() {
  CloseMaster();
  CloseSlave();
}

void PseudoTerminal::WritePortMap(const std::string& text) const { config_.Write("ports", text); }

void PseudoTerminal::WriteMaster(const std::string& bytes, PollLoop* loop) const {
  std::size_t done = 0;
  // The idle count resets on every successful write, so only 40 polls of 50 ms in a row with no
  // room, about 2 s, throw. Loop work in between continues without counting.
  for (int idle = 0; done < bytes.size();) {
    ssize_t written = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
      idle = 0;
      continue;
    }
    if (loop != nullptr && loop->WaitAndProcess(50) > 0) continue;
    pollfd room{master_, POLLOUT, 0};
    if (::poll(&room, 1, 50) <= 0 && ++idle >= 40) throw std::runtime_error("the master takes no more bytes");
  }
}

std::string PseudoTerminal::ReadMasterNow() const {
  std::string bytes;
  char chunk[4096];
  for (ssize_t count; (count = ::read(master_, chunk, sizeof chunk)) > 0;) bytes.append(chunk, count);
  return bytes;
}

std::string PseudoTerminal::ReadMaster(PollLoop& loop, std::size_t count, int idleLimit) const {
  std::string bytes;
  for (int idle = 0; bytes.size() < count && idle < idleLimit;) {
    std::string more = ReadMasterNow();
    bytes += more;
    // Idleness counts only when no bytes came, the loop had nothing to do and the master stayed
    // unreadable for a further 50 ms.
    if (more.empty() && loop.WaitAndProcess(50) == 0) {
      // Nothing for the loop to do either: wait for the master itself before counting idleness.
      pollfd ready{master_, POLLIN, 0};
      if (::poll(&ready, 1, 50) <= 0) ++idle;
    }
  }
  return bytes;
}

void PseudoTerminal::CloseMaster() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

void PseudoTerminal::CloseSlave() {
  if (slave_ >= 0) ::close(slave_);
  slave_ = -1;
}

}  // namespace vxf::testing
