/*
 * Opens a pseudo-terminal pair, sets the slave raw at 9600 baud and the master non-blocking, and
 * can point a symbolic link at the slave. Unplug closes both descriptors and removes the link.
 * PlugBack builds a fresh pair and relinks the path that LinkAs recorded. Present looks at the
 * master descriptor alone.
 */
#include "sim/program/PtyPort.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace vxf::sim {

namespace {
// errno is read when the exception is built, so Fail must follow the failing call directly, or
// follow errno being set by hand as Link does.
[[noreturn]] void Fail(const std::string& what) { throw std::system_error(errno, std::generic_category(), what); }
}  // namespace

PtyPort::PtyPort() { Create(); }

PtyPort::~PtyPort() { Unplug(); }

void PtyPort::Create() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0) Fail("posix_openpt");
  if (grantpt(master_) != 0 || unlockpt(master_) != 0) Fail("unlocking the pseudo-terminal");
  const char* name = ptsname(master_);
  if (!name) Fail("ptsname");
  slavePath_ = name;
  slave_ = open(name, O_RDWR | O_NOCTTY);
  if (slave_ < 0) Fail("opening " + slavePath_);
  // The slave starts cooked with echo on; a serial line has neither.
  termios settings{};
  if (tcgetattr(slave_, &settings) != 0) Fail("tcgetattr");
  cfmakeraw(&settings);
  cfsetspeed(&settings, B9600);
  if (tcsetattr(slave_, TCSANOW, &settings) != 0) Fail("tcsetattr");
  int flags = fcntl(master_, F_GETFL);
  // A non-blocking master makes a read with nothing waiting return EAGAIN instead of stalling the
  // caller's loop.
  if (flags < 0 || fcntl(master_, F_SETFL, flags | O_NONBLOCK) != 0) Fail("fcntl");
}

void PtyPort::LinkAs(const std::string& path) {
  Link(path);
  link_ = path;
}

void PtyPort::Link(const std::string& path) {
  struct stat existing {};
  if (lstat(path.c_str(), &existing) == 0) {
    // Only a link left behind is replaced; a real file of that name is not ours to remove.
    if (!S_ISLNK(existing.st_mode)) {
      errno = EEXIST;
      Fail(path);
    }
    if (unlink(path.c_str()) != 0) Fail("removing the old link " + path);
  }
  if (symlink(slavePath_.c_str(), path.c_str()) != 0) Fail("linking " + path);
}

void PtyPort::Unplug() {
  if (!Present()) return;
  if (!link_.empty()) unlink(link_.c_str());
  if (slave_ >= 0) close(slave_);
  if (master_ >= 0) close(master_);
  slave_ = master_ = -1;
}

void PtyPort::PlugBack() {
  if (Present()) return;
  Create();
  if (!link_.empty()) Link(link_);
}

}  // namespace vxf::sim
