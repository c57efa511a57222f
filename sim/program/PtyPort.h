// The unit's end of a pseudo-terminal: the master the unit talks through, the slave the utility
// opens as its serial port, and the unit's own descriptor of the slave, held open so the line
// stays up while the utility closes and reopens it, and through which the unit reads the rate the
// utility set. It can also be unplugged, as a USB adapter is: the terminal goes away (the utility's
// descriptor hangs up, the device node and the link vanish), and plugged back as a new terminal.
#pragma once

#include <string>

namespace vxf::sim {

class PtyPort {
 public:
  // Creates the pseudo-terminal, raw, at 9600 baud; throws std::system_error on failure.
  PtyPort();
  ~PtyPort();
  PtyPort(const PtyPort&) = delete;
  PtyPort& operator=(const PtyPort&) = delete;

  const std::string& SlavePath() const { return slavePath_; }
  int Master() const { return master_; }
  int Slave() const { return slave_; }
  bool Present() const { return master_ >= 0; }

  // Makes path a symbolic link to the slave (an old link there is replaced); removed again when
  // the port goes. Throws std::system_error on failure.
  void LinkAs(const std::string& path);

  // The terminal goes away, with its link.
  void Unplug();
  // A new terminal (most likely under another name), linked where the old one was. Throws
  // std::system_error on failure.
  void PlugBack();

 private:
  void Create();
  void Link(const std::string& path);

  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
  std::string link_;
};

}  // namespace vxf::sim
