/*
 * Keeps the port's line settings as properties. A setter whose value changes calls Reopen, which
 * closes the port and opens it again only if it was open. ReopenPort opens by name, fills and
 * applies the control block, and enables notifications. The driver's notifications reach
 * CommNotify from the message loop: in rxNormal mode they raise OnRxData, and in message mode the
 * received bytes are read and fed through TakeMessageByte's framing states. Reads go through Read,
 * which clears pending line errors via TakeErrors so that reception goes on. Errors from opening
 * or applying settings go through ReportError as NotifyErrors chooses.
 */
#include "serial/Serial.h"

#include <array>
#include <utility>

#include "forms/Host.h"

namespace vxf {

namespace {
constexpr std::uint16_t kWatchedEvents = EV_RXCHAR | EV_TXEMPTY;
// A read that fails is retried after clearing the error; errors arriving faster than this on one
// read leave the rest to the next notification.
constexpr int kClearingsPerRead = 8;
// IsValidBaudrate accepts only these values, so SetBaudrate refuses any other, such as 115200.
constexpr std::array<std::uint16_t, 10> kRates = {300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600};
}  // namespace

// A code outside the list, such as 0, gives an empty text, and ReportError then shows no box.
std::string CommErrorMessage(int code) {
  switch (code) {
    case IE_BADID: return "Invalid device ID";
    case IE_BAUDRATE: return "Invalid baudrate";
    case IE_BYTESIZE: return "Invalid byte size";
    case IE_DEFAULT: return "Invalid default parameters";
    case IE_HARDWARE: return "Hardware port not available";
    case IE_MEMORY: return "Failed to allocate queues";
    case IE_NOPEN: return "The device is not open";
    case IE_OPEN: return "The device is already open";
    default: return {};
  }
}

bool IsValidBaudrate(std::uint16_t rate) {
  for (std::uint16_t valid : kRates)
    if (valid == rate) return true;
  return false;
}

TSerial::TSerial(CommDriver& driver, Host& host) : driver_(driver), host_(host) {}

// Closing here flushes both queues and stops notifications before the driver closes the port.
TSerial::~TSerial() { ReopenPort(false); }

void TSerial::SetPort(sPorts value) {
  if (value == port_) return;
  port_ = value;
  Reopen();
}

void TSerial::SetDeviceName(std::string value) {
  if (value == deviceName_) return;
  deviceName_ = std::move(value);
  Reopen();
}

std::string TSerial::PortText() const { return deviceName_.empty() ? "Com " + std::to_string(port_) : deviceName_; }

void TSerial::SetBaudrate(std::uint16_t value) {
  if (!IsValidBaudrate(value)) {
    host_.ShowMessage("Baudrate is not valid", MessageKind::mtError);
    return;
  }
  if (value == baudrate_) return;
  baudrate_ = value;
  Reopen();
}

void TSerial::SetParity(eParity value) {
  if (value == parity_) return;
  parity_ = value;
  Reopen();
}

void TSerial::SetDataBits(eDataBits value) {
  if (value == dataBits_) return;
  dataBits_ = value;
  Reopen();
}

void TSerial::SetStopBits(eStopBits value) {
  if (value == stopBits_) return;
  stopBits_ = value;
  Reopen();
}

// Unlike the line settings, there is no equality test, so any write reopens an open port.
void TSerial::SetRxQueueSize(std::uint16_t value) {
  rxQueueSize_ = value;
  Reopen();
}

void TSerial::SetTxQueueSize(std::uint16_t value) {
  txQueueSize_ = value;
  Reopen();
}

void TSerial::SetFlowMode(eFlowControl value) {
  if (value == flowMode_) return;
  flowMode_ = value;
  Reopen();
}

void TSerial::SetCheckParity(bool value) {
  if (value == checkParity_) return;
  checkParity_ = value;
  Reopen();
}

// Goes through TakeErrors, so reading the count also clears a pending line error and may raise
// OnLineError.
std::int16_t TSerial::RxWaiting() {
  TakeErrors();
  return static_cast<std::int16_t>(status_.cbInQue);
}

std::int16_t TSerial::TxWaiting() {
  TakeErrors();
  return static_cast<std::int16_t>(status_.cbOutQue);
}

std::uint16_t TSerial::TakeErrors() {
  int result = driver_.GetCommError(commId_, &status_);
  // A negative result is a refused id (a closed port), not error bits.
  std::uint16_t errors = result > 0 ? static_cast<std::uint16_t>(result) : 0;
  if (errors != 0 && OnLineError) OnLineError(errors);
  return errors;
}

int TSerial::Read(std::uint8_t* buffer, int n) {
  int result = driver_.ReadComm(commId_, buffer, n);
  // The driver refuses reads while a line error is pending. Left there, one framing error at a
  // unit's power-up or one burst of noise would stop all reception for the rest of the job.
  for (int clearing = 0; result < 0 && open_ && clearing < kClearingsPerRead; ++clearing) {
    std::uint16_t errors = TakeErrors();
    if (errors == 0 || (errors & CE_IOE) != 0) break;  // nothing to clear, or nothing to read from
    result = driver_.ReadComm(commId_, buffer, n);
  }
  return result;
}

void TSerial::ReopenPort(bool active) {
  if (open_) {
    // Notifications are stopped before CloseComm, so none arrives for the closed id.
    driver_.FlushComm(commId_, 0);
    driver_.FlushComm(commId_, 1);
    driver_.EnableCommNotification(commId_, nullptr, 0, 0);
    driver_.CloseComm(commId_);
    open_ = false;
  }
  if (active) {
    // Port 12 opens "COM12" unless a device name is set.
    std::string name = deviceName_.empty() ? "COM" + std::to_string(port_) : deviceName_;
    int result = driver_.OpenComm(name, rxQueueSize_, txQueueSize_);
    if (result < 0) {
      // On failure open_ stays false and commId_ keeps its old value.
      errorCode_ = static_cast<std::int16_t>(result);
      ReportError();
    } else {
      commId_ = static_cast<std::int16_t>(result);
      dcb_.Id = static_cast<std::uint8_t>(result & 0xFF);
      // With the default 1024-byte queues, both limits come to 341.
      dcb_.XonLim = rxQueueSize_ / 3;
      dcb_.XoffLim = txQueueSize_ / 3;
      // Set before ApplyDcb, which sends the block to the driver only when the port is open.
      open_ = true;
      ApplyDcb();
      EnableNotify();
    }
  }
  // Clears what was pending at opening directly rather than through TakeErrors, so OnLineError is
  // not raised for it.
  if (open_) driver_.GetCommError(commId_, &status_);
}

// The block is filled even while closed, so ControlBlock shows the current properties.
void TSerial::ApplyDcb() {
  dcb_.BaudRate = baudrate_;
  dcb_.ByteSize = dataBits_ == d8bit ? 8 : 7;
  static constexpr std::uint8_t kParityCodes[] = {NOPARITY, ODDPARITY, EVENPARITY, MARKPARITY, SPACEPARITY};
  // The table follows eParity's order, paNone to paSpace.
  dcb_.Parity = kParityCodes[parity_];
  dcb_.StopBits = stopBits_ == st2bit ? TWOSTOPBITS : ONESTOPBIT;
  // Reset on every apply, because only RTS/CTS sets timeouts.
  dcb_.RlsTimeout = 0;
  dcb_.CtsTimeout = 0;
  dcb_.DsrTimeout = 0;
  switch (flowMode_) {
    case fcNone: dcb_.Flags = DCB_fBinary; break;
    case fcRTS_CTS:
      dcb_.Flags = DCB_fBinary | DCB_fOutxCtsFlow | DCB_fRtsflow;
      dcb_.CtsTimeout = 10000;
      dcb_.DsrTimeout = 10000;
      break;
    case fcDTR_DSR: dcb_.Flags = DCB_fBinary | DCB_fOutxDsrFlow | DCB_fDtrflow; break;
    case fcXON_XOF: dcb_.Flags = DCB_fBinary | DCB_fOutX | DCB_fInX; break;
  }
  // Parity checking is added on top of whichever flow mode was chosen.
  if (checkParity_) dcb_.Flags |= DCB_fParity;
  dcb_.XonChar = 0x11;
  dcb_.XoffChar = 0x13;
  dcb_.PeChar = '?';
  dcb_.EofChar = 0;
  dcb_.EvtChar = 0;
  dcb_.TxDelay = 0;
  if (!open_) return;
  int result = driver_.SetCommState(dcb_);
  // Success stores 0, so ErrorCode no longer shows an earlier failure.
  errorCode_ = static_cast<std::int16_t>(result);
  if (result < 0) ReportError();
}

void TSerial::EnableNotify() {
  driver_.SetCommEventMask(commId_, kWatchedEvents);
  driver_.EnableCommNotification(commId_, this, -1, -1);
}

void TSerial::ReportError() {
  switch (NotifyErrors) {
    case neDialog: {
      std::string message = CommErrorMessage(errorCode_);
      if (!message.empty()) host_.ShowMessage(message, MessageKind::mtError);
      break;
    }
    case neEvent:
      if (OnError) OnError();
      break;
    case neNone: break;
  }
}

// The result is dropped and errors are not taken here. WriteString takes them afterwards, so a
// partial write's CE_TXFULL reaches OnLineError.
void TSerial::WriteChar(std::uint8_t value) { driver_.WriteComm(commId_, &value, 1); }

void TSerial::WriteString(std::string_view text) {
  driver_.WriteComm(commId_, reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<int>(text.size()));
  TakeErrors();
}

int TSerial::ReadChar(char& ch) {
  std::uint8_t byte = 0;
  int result = Read(&byte, 1);
  if (result == 1) ch = static_cast<char>(byte);
  return result;
}

// Reads at most 255 bytes at once. The text stops at the first NUL, yet the result counts every
// byte read. On 0 or failure the text is left as it was.
int TSerial::ReadString(ShortString& text) {
  std::array<std::uint8_t, ShortString::kCapacity> chunk{};
  int result = Read(chunk.data(), static_cast<int>(chunk.size()));
  if (result > 0) {
    std::string_view bytes(reinterpret_cast<const char*>(chunk.data()), static_cast<std::size_t>(result));
    text = bytes.substr(0, bytes.find('\0'));
  }
  return result;
}

void TSerial::FlushTx() { driver_.FlushComm(commId_, 0); }
void TSerial::FlushRx() { driver_.FlushComm(commId_, 1); }

void TSerial::CommNotify(int id, std::uint16_t code) {
  if (id != commId_ || code != CN_EVENT) return;
  // Reading the mask also clears it in the driver.
  std::uint16_t events = driver_.GetCommEventMask(commId_, kWatchedEvents);
  if (events & EV_RXCHAR) {
    if (RxEventMode == rxNormal) {
      if (OnRxData) OnRxData();
    } else if (OnMessage) {
      char c = 0;
      while (ReadChar(c) > 0) TakeMessageByte(c);
    }
  }
  if ((events & EV_TXEMPTY) && OnTxEmpty) OnTxEmpty();
}

// Once the end char has arrived, the trailing bytes are taken as data even if they equal the start
// or end char. Example: with start 2, end 3 and MessageAppendCount 2, the bytes 02 'A' 03 'x' 'y'
// deliver "\x02A\x03xy" on 'y'. In Idle or Delivered, a byte other than the start char is dropped.
void TSerial::TakeMessageByte(char c) {
  if (msgState_ == MessageState::Appending) {
    msgBuffer_ += c;
    if (--appendLeft_ == 0) {
      msgState_ = MessageState::Delivered;
      OnMessage(msgBuffer_);
    }
  } else if (c == MessageStartChar) {
    msgState_ = MessageState::Collecting;
    msgBuffer_ = std::string_view(&c, 1);
  } else if (c == MessageEndChar) {
    // An end char with no start char before it is ignored.
    if (msgState_ != MessageState::Collecting) return;
    msgBuffer_ += c;
    if (MessageAppendCount == 0) {
      msgState_ = MessageState::Delivered;
      OnMessage(msgBuffer_);
    } else {
      msgState_ = MessageState::Appending;
      appendLeft_ = MessageAppendCount;
    }
  } else if (msgState_ == MessageState::Collecting) {
    msgBuffer_ += c;
  }
}

}  // namespace vxf
