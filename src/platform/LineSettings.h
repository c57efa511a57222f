// The line part of SetCommState: a control block turned into terminal settings, kept apart from
// the device so that every field can be checked against a table.
#pragma once

#include <termios.h>

#include <cstdint>
#include <string>

#include "serial/CommDriver.h"

namespace vxf {

struct LineSettings {
  int error = 0;        // 0, or the IE_ code that refuses the block
  std::string problem;  // with error: what is wrong, in the operator's words
  // The rate has no termios speed constant (14400): once the settings are applied, it still has to
  // be set with SetArbitraryBaudRate.
  bool needsArbitraryRate = false;
  std::uint32_t rate = 0;
};

// Changes the speed, character format, flow control and parity checking of terminal and leaves
// the rest (the raw mode set when the port was opened) alone. On an error terminal is unchanged.
LineSettings ApplyControlBlock(const DCB& dcb, termios& terminal);

}  // namespace vxf
