#include "platform/LineSettings.h"

#include <optional>

namespace vxf {
namespace {

constexpr std::uint32_t kArbitraryRate = 14400;

std::optional<speed_t> StandardSpeed(std::uint32_t rate) {
  switch (rate) {
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    default: return std::nullopt;
  }
}

LineSettings Refused(int error, std::string problem) {
  LineSettings settings;
  settings.error = error;
  settings.problem = std::move(problem);
  return settings;
}

}  // namespace

LineSettings ApplyControlBlock(const DCB& dcb, termios& terminal) {
  const std::uint32_t rate = dcb.BaudRate;
  std::optional<speed_t> speed = StandardSpeed(rate);
  if (!speed && rate != kArbitraryRate)
    return Refused(IE_BAUDRATE, std::to_string(rate) +
                                    " baud is not supported: the rates are 300, 600, 1200, "
                                    "2400, 4800, 9600, 14400, 19200, 38400 and 57600");
  if (dcb.ByteSize != 7 && dcb.ByteSize != 8)
    return Refused(IE_BYTESIZE, std::to_string(dcb.ByteSize) + " data bits are not supported: use 7 or 8");
  tcflag_t parity = 0;
  switch (dcb.Parity) {
    case NOPARITY: break;
    case ODDPARITY: parity = PARENB | PARODD; break;
    case EVENPARITY: parity = PARENB; break;
    // With CMSPAR the parity bit is fixed: PARODD makes it a one (mark), without it a zero (space).
    case MARKPARITY: parity = PARENB | PARODD | CMSPAR; break;
    case SPACEPARITY: parity = PARENB | CMSPAR; break;
    default: return Refused(IE_DEFAULT, "parity code " + std::to_string(dcb.Parity) + " is not supported");
  }
  if (dcb.StopBits != ONESTOPBIT && dcb.StopBits != TWOSTOPBITS)
    return Refused(IE_DEFAULT,
                   "stop bits code " + std::to_string(dcb.StopBits) + " is not supported: use 1 or 2 stop bits");

  LineSettings settings;
  terminal.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  terminal.c_cflag |= (dcb.ByteSize == 7 ? CS7 : CS8) | parity;
  if (dcb.StopBits == TWOSTOPBITS) terminal.c_cflag |= CSTOPB;
  // The handshake lines come as a pair in termios. DTR/DSR flow control has no termios
  // counterpart, so those flags are left out rather than refused.
  if (dcb.Flags & (DCB_fOutxCtsFlow | DCB_fRtsflow)) terminal.c_cflag |= CRTSCTS;

  terminal.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | IGNPAR | PARMRK);
  if (dcb.Flags & DCB_fOutX) terminal.c_iflag |= IXON;
  if (dcb.Flags & DCB_fInX) terminal.c_iflag |= IXOFF;
  if (dcb.Flags & DCB_fParity) terminal.c_iflag |= INPCK;
  terminal.c_cc[VSTART] = static_cast<cc_t>(dcb.XonChar != 0 ? dcb.XonChar : 0x11);
  terminal.c_cc[VSTOP] = static_cast<cc_t>(dcb.XoffChar != 0 ? dcb.XoffChar : 0x13);

  // A separate input rate left behind by an arbitrary rate would survive a standard one; with
  // CIBAUD clear the input follows the output.
  terminal.c_cflag &= ~CIBAUD;
  if (speed) {
    cfsetispeed(&terminal, *speed);
    cfsetospeed(&terminal, *speed);
  } else {
    // The nearest constant keeps the settings valid until the exact rate replaces it.
    cfsetispeed(&terminal, B19200);
    cfsetospeed(&terminal, B19200);
    settings.needsArbitraryRate = true;
  }
  settings.rate = rate;
  return settings;
}

}  // namespace vxf
