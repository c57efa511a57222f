// The communications driver under the serial component: open a port by name with queue sizes,
// apply a control block, read and write without waiting, flush, report queue counts and errors,
// and notify received data through the message loop. Real ports (platform/), the simulated unit
// (sim/) and test fakes implement it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vxf {

// Error codes of the driver's vocabulary (negative results of OpenComm and SetCommState).
inline constexpr int IE_BADID = -1, IE_OPEN = -2, IE_NOPEN = -3, IE_MEMORY = -4, IE_DEFAULT = -5, IE_HARDWARE = -10,
                     IE_BYTESIZE = -11, IE_BAUDRATE = -12;

// Event bits and the notification code.
inline constexpr std::uint16_t EV_RXCHAR = 0x0001, EV_TXEMPTY = 0x0004;
inline constexpr std::uint16_t CN_EVENT = 0x0004;

// Line error bits returned by GetCommError. The receive errors (CE_RXOVER to CE_BREAK) and
// CE_IOE make ReadComm fail, taking nothing, until GetCommError has returned them. CE_TXFULL:
// WriteComm took only part of the bytes. CE_IOE: the device failed or went away (an adapter
// unplugged); it stays until the port is closed.
inline constexpr std::uint16_t CE_RXOVER = 0x0001, CE_OVERRUN = 0x0002, CE_RXPARITY = 0x0004, CE_FRAME = 0x0008,
                               CE_BREAK = 0x0010, CE_TXFULL = 0x0100, CE_IOE = 0x0400;

// Flag bits of the control block.
inline constexpr std::uint16_t DCB_fBinary = 0x0001, DCB_fParity = 0x0004, DCB_fOutxCtsFlow = 0x0008,
                               DCB_fOutxDsrFlow = 0x0010, DCB_fOutX = 0x0100, DCB_fInX = 0x0200, DCB_fDtrflow = 0x2000,
                               DCB_fRtsflow = 0x4000;

inline constexpr std::uint8_t NOPARITY = 0, ODDPARITY = 1, EVENPARITY = 2, MARKPARITY = 3, SPACEPARITY = 4;
inline constexpr std::uint8_t ONESTOPBIT = 0, TWOSTOPBITS = 2;

// The device-control block: the line settings of an open port.
struct DCB {
  std::uint8_t Id = 0;
  std::uint16_t BaudRate = 0;
  std::uint8_t ByteSize = 0;
  std::uint8_t Parity = 0;
  std::uint8_t StopBits = 0;
  std::uint16_t RlsTimeout = 0, CtsTimeout = 0, DsrTimeout = 0;
  std::uint16_t Flags = 0;
  char XonChar = 0, XoffChar = 0;
  std::uint16_t XonLim = 0, XoffLim = 0;
  char PeChar = 0, EofChar = 0, EvtChar = 0;
  std::uint16_t TxDelay = 0;
  friend bool operator==(const DCB&, const DCB&) = default;
};

// The driver status record.
struct COMSTAT {
  std::uint8_t Status = 0;
  std::uint16_t cbInQue = 0;
  std::uint16_t cbOutQue = 0;
};

// Receives the driver's notifications. The driver calls it only from the message loop.
class CommNotifyTarget {
 public:
  virtual ~CommNotifyTarget() = default;
  virtual void CommNotify(int id, std::uint16_t code) = 0;
};

class CommDriver {
 public:
  virtual ~CommDriver() = default;

  // name is "COM1" to "COM256", or a device of the driver's own naming (a device path). Returns
  // the device id (0 or more) or a negative IE_ code.
  virtual int OpenComm(const std::string& name, std::uint16_t rxQueueSize, std::uint16_t txQueueSize) = 0;
  virtual int CloseComm(int id) = 0;
  // Applies dcb to the port dcb.Id names: 0 or a negative IE_ code.
  virtual int SetCommState(const DCB& dcb) = 0;
  // Takes up to n bytes without waiting: the count, 0, or negative after a line error.
  virtual int ReadComm(int id, std::uint8_t* buffer, int n) = 0;
  // Queues n bytes for sending without waiting: the count queued, negative on error.
  virtual int WriteComm(int id, const std::uint8_t* buffer, int n) = 0;
  // queue 0 discards the transmit queue, 1 the receive queue.
  virtual int FlushComm(int id, int queue) = 0;
  // Returns and clears the pending line error; fills status when given.
  virtual int GetCommError(int id, COMSTAT* status) = 0;
  // Chooses which events are recorded (EV_RXCHAR, EV_TXEMPTY).
  virtual void SetCommEventMask(int id, std::uint16_t mask) = 0;
  // Returns the events that occurred among mask and clears them.
  virtual std::uint16_t GetCommEventMask(int id, std::uint16_t mask) = 0;
  // With a target, CN_EVENT notifications go to it through the message loop; with none, they stop.
  virtual bool EnableCommNotification(int id, CommNotifyTarget* target, int rxThreshold, int txThreshold) = 0;

  // The numbers of the COM ports above 9 that are present (the system's serial ports, or the
  // ports a map names), in ascending order, for the operator to pick from beside 1 to 9.
  virtual std::vector<int> PortsAboveNine() const { return {}; }

  // Plain words on why the last OpenComm or SetCommState failed (which device, what to do);
  // empty when it did not fail.
  virtual std::string LastErrorText() const = 0;
};

}  // namespace vxf
