/*
 * Drives the system's serial ports for the CommDriver interface, with one Port record per open id
 * in ports_, each owning a SerialDevice. The device's thread reaches the driver only through its
 * signal, which sets the port's atomic flag and posts a message to the loop; all port state is
 * read and changed in the loop. SetCommState, ReadComm, WriteComm, FlushComm and GetCommError act
 * on the device and fold its line errors into the port's CE_ bits through Collect. OnDeviceNews
 * turns device news into EV_ bits and a CN_EVENT call. It checks each message's opening number, so
 * a message for a port since closed or reopened does nothing.
 */
#include "platform/win32/Win32CommDriver.h"

#include <algorithm>
#include <utility>

#include "platform/win32/SerialDevice.h"

namespace vxf {
namespace {

// The system's codes met when opening a port (winerror.h), without its header and its macros.
constexpr unsigned long kFileNotFound = 2, kPathNotFound = 3, kAccessDenied = 5, kSharingViolation = 32;

}  // namespace

struct Win32CommDriver::Port {
  int number = 0;
  // Taken from nextOpening_, which starts at 1 and only grows, so each OpenComm gets a different
  // number; a message for an earlier opening of the same id then finds no port.
  std::uint64_t opening = 0;
  std::size_t txQueueSize = 0;
  std::unique_ptr<win32::SerialDevice> device;
  // eventMask holds the EV_ bits the target asked for, events the ones that happened and were not
  // yet taken by GetCommEventMask, and errors the CE_ bits gathered until GetCommError.
  std::uint16_t eventMask = 0, events = 0, errors = 0;
  CommNotifyTarget* target = nullptr;
  // Once set it stays set until the port is closed.
  bool gone = false;
  // The target was told of received data and took none: no more announcements until its next
  // call for this port, or the data would announce itself on every pass of the loop.
  bool stalled = false;
  // Set when WriteComm accepts bytes, so an empty transmit queue is reported once after each busy
  // spell, not on every message.
  bool transmitWasBusy = false;
  // Set from the port's thread when a message to look at the port is on its way.
  std::shared_ptr<std::atomic<bool>> scheduled = std::make_shared<std::atomic<bool>>(false);
  // Counts ReadComm calls and receive flushes; OnDeviceNews compares it before and after telling
  // the target to learn whether the target took any data.
  std::uint64_t readCalls = 0;
};

// Checks baud, byte size, parity and stop bits in that order and fills line only when all pass, so
// a refused block leaves line as it was. With BaudRate 115200, which is not in kRates, it returns
// IE_BAUDRATE and "115200 baud is not supported: ...".
Win32LineChoice ChooseSerialLine(const DCB& dcb, win32::SerialLine& line) {
  static constexpr std::uint32_t kRates[] = {300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600};
  if (std::find(std::begin(kRates), std::end(kRates), dcb.BaudRate) == std::end(kRates))
    return {IE_BAUDRATE, std::to_string(dcb.BaudRate) +
                             " baud is not supported: the rates are 300, 600, 1200, "
                             "2400, 4800, 9600, 14400, 19200, 38400 and 57600"};
  if (dcb.ByteSize != 7 && dcb.ByteSize != 8)
    return {IE_BYTESIZE, std::to_string(dcb.ByteSize) + " data bits are not supported: use 7 or 8"};
  if (dcb.Parity > SPACEPARITY) return {IE_DEFAULT, "parity code " + std::to_string(dcb.Parity) + " is not supported"};
  // Any stop-bits code other than ONESTOPBIT or TWOSTOPBITS is refused.
  if (dcb.StopBits != ONESTOPBIT && dcb.StopBits != TWOSTOPBITS)
    return {IE_DEFAULT, "stop bits code " + std::to_string(dcb.StopBits) + " is not supported: use 1 or 2 stop bits"};
  line.baudRate = dcb.BaudRate;
  line.byteSize = dcb.ByteSize;
  line.parity = dcb.Parity;  // the same codes as the system's
  line.stopBits = dcb.StopBits;
  line.checkParity = (dcb.Flags & DCB_fParity) != 0;
  line.ctsFlow = (dcb.Flags & DCB_fOutxCtsFlow) != 0;
  line.dsrFlow = (dcb.Flags & DCB_fOutxDsrFlow) != 0;
  line.rtsFlow = (dcb.Flags & DCB_fRtsflow) != 0;
  line.dtrFlow = (dcb.Flags & DCB_fDtrflow) != 0;
  line.xonXoffOut = (dcb.Flags & DCB_fOutX) != 0;
  line.xonXoffIn = (dcb.Flags & DCB_fInX) != 0;
  // A zero flow character falls back to the same defaults SerialLine has.
  line.xonChar = dcb.XonChar != 0 ? dcb.XonChar : 0x11;
  line.xoffChar = dcb.XoffChar != 0 ? dcb.XoffChar : 0x13;
  return {};
}

Win32CommDriver::Win32CommDriver(Win32Loop& loop) : loop_(loop) {}

Win32CommDriver::~Win32CommDriver() {
  // Closing each port resets its device, which stops that port's thread before the driver is
  // destroyed.
  for (int id = 0; id < kComPortCount; ++id)
    if (ports_[id]) CloseComm(id);
}

Win32CommDriver::Port* Win32CommDriver::Find(int id) {
  // An id outside 0 to kComPortCount - 1 gives null, so callers need not check the range first.
  return id >= 0 && id < kComPortCount ? ports_[id].get() : nullptr;
}

Win32CommDriver::Port* Win32CommDriver::FindOpening(int id, std::uint64_t opening) {
  Port* port = Find(id);
  return port != nullptr && port->opening == opening ? port : nullptr;
}

int Win32CommDriver::OpenComm(const std::string& name, std::uint16_t rxQueueSize, std::uint16_t txQueueSize) {
  lastError_.clear();
  const int number = ComNumber(name);
  if (number == 0) {
    lastError_ = "\"" + name + "\" is not a port name: the ports are COM1 to COM256";
    return IE_BADID;
  }
  // COM3 gets id 2.
  const int id = number - 1;
  if (ports_[id]) {
    lastError_ = ComText(number) + " is already open";
    return IE_OPEN;
  }
  auto port = std::make_unique<Port>();
  port->number = number;
  port->opening = nextOpening_++;
  port->txQueueSize = txQueueSize;
  // The port's thread only raises a flag and posts; everything else happens in the loop.
  auto signal = [this, scheduled = port->scheduled, id, opening = port->opening] { PostNews(*scheduled, id, opening); };
  unsigned long error = 0;
  port->device = win32::SerialDevice::Open(number, rxQueueSize, txQueueSize, signal, error);
  if (!port->device) {
    const std::string which = ComText(number);
    // File and path not found become IE_HARDWARE with advice on the adapter, access or sharing
    // refusal becomes IE_OPEN, and any other code becomes IE_HARDWARE with the system's text.
    switch (error) {
      case kFileNotFound:
      case kPathNotFound:
        lastError_ = which +
                     " does not exist on this computer: connect the adapter, and look in Device Manager "
                     "under Ports (COM & LPT) for the COM number it was given";
        return IE_HARDWARE;
      case kAccessDenied:
      case kSharingViolation:
        lastError_ = which + " is in use by another program: close that program, then try again";
        return IE_OPEN;
      default:
        lastError_ = which + " cannot be opened (" + win32::SystemErrorText(error) + "): check the adapter";
        return IE_HARDWARE;
    }
  }
  // The record is stored only after the device opened, so a failed open leaves the slot empty and
  // the id free.
  ports_[id] = std::move(port);
  return id;
}

std::vector<int> Win32CommDriver::PortsAboveNine() const {
  std::vector<int> ports;
  // PresentComNumbers is ascending and each number appears once, so the result is too; numbers
  // above kComPortCount are dropped because no id could hold them.
  for (int number : win32::PresentComNumbers())
    if (number > 9 && number <= kComPortCount) ports.push_back(number);
  return ports;
}

int Win32CommDriver::CloseComm(int id) {
  Port* port = Find(id);
  if (port == nullptr) return RefusedPortId(id);
  ports_[id].reset();  // stops the port's thread; a message already posted finds no port
  return 0;
}

int Win32CommDriver::SetCommState(const DCB& dcb) {
  lastError_.clear();
  Port* port = Find(dcb.Id);
  if (port == nullptr) {
    lastError_ = "No port is open with id " + std::to_string(dcb.Id);
    return RefusedPortId(dcb.Id);
  }
  win32::SerialLine line;
  Win32LineChoice choice = ChooseSerialLine(dcb, line);
  // A refused block never reaches the device.
  if (choice.error != 0) {
    lastError_ = ComText(port->number) + ": " + choice.problem;
    return choice.error;
  }
  // Any setting the device refuses is reported as IE_BAUDRATE.
  if (unsigned long error = port->device->Apply(line); error != 0) {
    lastError_ = ComText(port->number) + " cannot run at " + std::to_string(dcb.BaudRate) + " baud (" +
                 win32::SystemErrorText(error) + ")";
    return IE_BAUDRATE;
  }
  return 0;
}

// TakeStatus forgets what it returns, so port.errors is the only record of line errors until
// GetCommError clears it. CE_IOE is added once, when the port first sees the device gone.
win32::SerialStatus Win32CommDriver::Collect(Port& port) {
  win32::SerialStatus status = port.device->TakeStatus();
  if (status.frame) port.errors |= CE_FRAME;
  if (status.overrun) port.errors |= CE_OVERRUN;
  if (status.parity) port.errors |= CE_RXPARITY;
  if (status.receiveOverflow) port.errors |= CE_RXOVER;
  if (status.lineBreak) port.errors |= CE_BREAK;
  if (status.gone && !port.gone) {
    port.gone = true;
    port.errors |= CE_IOE;
  }
  return status;
}

int Win32CommDriver::ReadComm(int id, std::uint8_t* buffer, int n) {
  Port* port = Find(id);
  if (port == nullptr) return RefusedPortId(id);
  ++port->readCalls;
  // Reading clears stalled and counts the call, so OnDeviceNews knows the target answered with a
  // read and announces leftover data again.
  port->stalled = false;
  Collect(*port);
  int result = 0;
  // Errors block the read before n is looked at; with no error, n of 0 or less reads nothing and
  // returns 0.
  if ((port->errors & kReceiveErrors) != 0 || port->gone)
    result = -1;
  else if (n > 0)
    result = static_cast<int>(port->device->Read(buffer, static_cast<std::size_t>(n)));
  // When bytes remain after the read, another message is arranged so they are announced again.
  if (port->device->Received() > 0) Schedule(*port);
  return result;
}

int Win32CommDriver::WriteComm(int id, const std::uint8_t* buffer, int n) {
  Port* port = Find(id);
  if (port == nullptr) return RefusedPortId(id);
  port->stalled = false;
  // A count of zero or less returns 0 before the device is looked at, even when it has gone.
  if (n <= 0) return 0;
  if (port->gone || port->device->Gone()) {
    // Records the device's gone state and CE_IOE so GetCommError can report them.
    Collect(*port);
    return -1;
  }
  std::size_t accepted = port->device->Write(buffer, static_cast<std::size_t>(n), port->txQueueSize);
  // With a limit of 100 and 80 bytes unsent, writing 50 takes 20; 20 is less than 50, so CE_TXFULL
  // is set.
  if (accepted < static_cast<std::size_t>(n)) port->errors |= CE_TXFULL;
  if (accepted > 0) port->transmitWasBusy = true;
  return static_cast<int>(accepted);
}

int Win32CommDriver::FlushComm(int id, int queue) {
  Port* port = Find(id);
  if (port == nullptr) return RefusedPortId(id);
  port->stalled = false;
  // Queue 0 is transmit, 1 is receive; any other value returns -1. Discarding the transmit queue
  // clears transmitWasBusy, so no EV_TXEMPTY follows the discard.
  if (queue == 0) {
    port->device->DiscardTransmit();
    port->transmitWasBusy = false;
  } else if (queue == 1) {
    // Discarding received data counts as a read, and any EV_RXCHAR not yet taken is dropped with
    // the data.
    ++port->readCalls;
    port->device->DiscardReceived();
    port->events &= ~EV_RXCHAR;
  } else {
    return -1;
  }
  return 0;
}

int Win32CommDriver::GetCommError(int id, COMSTAT* status) {
  Port* port = Find(id);
  if (port == nullptr) {
    if (status != nullptr) *status = COMSTAT{};
    return RefusedPortId(id);
  }
  port->stalled = false;
  win32::SerialStatus queues = Collect(*port);
  // CE_IOE is added on every call while the device is gone, even after the gathered errors were
  // cleared.
  std::uint16_t errors = port->errors | (port->gone ? CE_IOE : 0);
  port->errors = 0;
  if (status != nullptr) {
    *status = COMSTAT{};
    // A device that has gone away holds nothing more.
    status->cbInQue = QueueCount(port->gone ? 0 : queues.received);
    status->cbOutQue = QueueCount(port->gone ? 0 : queues.unsent);
  }
  if (port->device->Received() > 0) Schedule(*port);
  return errors;
}

void Win32CommDriver::SetCommEventMask(int id, std::uint16_t mask) {
  Port* port = Find(id);
  if (port == nullptr) return;
  // Scheduling a look at once lets data already waiting be announced under the new mask.
  port->eventMask = mask;
  port->stalled = false;
  Schedule(*port);
}

std::uint16_t Win32CommDriver::GetCommEventMask(int id, std::uint16_t mask) {
  Port* port = Find(id);
  if (port == nullptr) return 0;
  // Only the asked bits are taken; with events EV_RXCHAR | EV_TXEMPTY and mask EV_RXCHAR it
  // returns EV_RXCHAR and EV_TXEMPTY stays pending.
  std::uint16_t occurred = port->events & mask;
  port->events &= ~mask;
  return occurred;
}

bool Win32CommDriver::EnableCommNotification(int id, CommNotifyTarget* target, int /*rxThreshold*/,
                                             int /*txThreshold*/) {
  Port* port = Find(id);
  if (port == nullptr) return false;
  // A null target silences the port: OnDeviceNews returns before telling anyone.
  port->target = target;
  port->stalled = false;
  Schedule(*port);
  return true;
}

void Win32CommDriver::Schedule(Port& port) { PostNews(*port.scheduled, port.number - 1, port.opening); }

void Win32CommDriver::PostNews(std::atomic<bool>& scheduled, int id, std::uint64_t opening) {
  // exchange returns the old value, so only the first caller after the flag was cleared posts;
  // later callers find it true and do nothing. At most one message per port is therefore waiting.
  if (!scheduled.exchange(true)) loop_.Post([this, id, opening] { OnDeviceNews(id, opening); });
}

void Win32CommDriver::OnDeviceNews(int id, std::uint64_t opening) {
  Port* port = FindOpening(id, opening);
  if (port == nullptr) return;
  // The flag is cleared before collecting, so news that arrives while this runs posts a fresh
  // message.
  port->scheduled->store(false);
  const bool wasGone = port->gone;
  const std::uint16_t errorsBefore = port->errors;
  const win32::SerialStatus status = Collect(*port);
  bool tell = false;
  // A line error or the device gone is news the target finds by reading, as on Linux.
  if (port->gone != wasGone || port->errors != errorsBefore) tell = true;
  // A gone device never counts as having data waiting.
  const bool dataWaiting = !port->gone && port->device->Received() > 0;
  if (dataWaiting && (port->eventMask & EV_RXCHAR) != 0 && !port->stalled) {
    port->events |= EV_RXCHAR;
    tell = true;
  }
  // transmitWasBusy is cleared even when EV_TXEMPTY is not in the mask.
  if (port->transmitWasBusy && status.unsent == 0) {
    port->transmitWasBusy = false;
    if ((port->eventMask & EV_TXEMPTY) != 0) {
      port->events |= EV_TXEMPTY;
      tell = true;
    }
  }
  if (!tell || port->target == nullptr) return;
  const std::uint64_t readCallsBefore = port->readCalls;
  port->target->CommNotify(id, CN_EVENT);
  // The target may have closed the port, or closed and opened it again, while it was told.
  port = FindOpening(id, opening);
  if (port == nullptr) return;
  // If data was waiting and the target made no read while it was told, the port stalls until the
  // target's next call for it; otherwise leftover data schedules another look.
  if (port->readCalls == readCallsBefore && dataWaiting)
    port->stalled = true;
  else if (!port->gone && port->device->Received() > 0)
    Schedule(*port);
}

}  // namespace vxf
