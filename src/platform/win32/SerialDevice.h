// One open Windows serial port (\\.\COMn): the line settings through the device-control block and
// the time-outs, and a thread of its own that waits for the port's events (WaitCommEvent,
// overlapped), reads what has arrived and writes what is queued, so that nothing ever blocks the
// caller. What arrives is queued here until it is taken;
// line errors come from ClearCommError and are gathered until they are taken. The thread tells of
// news (bytes received, the transmit queue drained, a line error, the device gone) through the
// signal it is given, from its own thread. Kept free of <windows.h>, whose macros clash with the
// communications driver's names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vxf::win32 {

// The settings the comm driver's control block asks for, in the device's terms.
struct SerialLine {
  std::uint32_t baudRate = 9600;
  std::uint8_t byteSize = 8;
  std::uint8_t parity = 0;    // 0 none, 1 odd, 2 even, 3 mark, 4 space
  std::uint8_t stopBits = 0;  // 0 one, 1 one and a half, 2 two
  bool checkParity = false;
  bool ctsFlow = false, dsrFlow = false;  // output waits for the line
  bool rtsFlow = false, dtrFlow = false;  // input is held back through the line
  bool xonXoffOut = false, xonXoffIn = false;
  char xonChar = 0x11, xoffChar = 0x13;
};

// What happened on the line since it was last taken, and the queues now.
struct SerialStatus {
  bool frame = false, overrun = false, parity = false, receiveOverflow = false, lineBreak = false;
  bool gone = false;         // the device failed or went away (an adapter unplugged); it stays so
  std::size_t received = 0;  // bytes waiting to be read, here and in the system's queue
  std::size_t unsent = 0;    // bytes not yet sent, here and in the system's queue
};

// The numbers of the COM ports the system lists as present (the values of its SERIALCOMM registry
// key: "COM12" gives 12), ascending, each once; empty when it lists none.
std::vector<int> PresentComNumbers();

class SerialDevice {
 public:
  using Signal = std::function<void()>;

  // Opens COM<number> with the given queue sizes at 9600 baud 8N1, both queues empty. On failure
  // returns null with the system's error code in systemError.
  static std::unique_ptr<SerialDevice> Open(int number, std::size_t receiveQueue, std::size_t transmitQueue,
                                            Signal signal, unsigned long& systemError);
  // Stops the thread (bytes still queued are dropped) and closes the device.
  ~SerialDevice();
  SerialDevice(const SerialDevice&) = delete;
  SerialDevice& operator=(const SerialDevice&) = delete;

  // 0, or the system's error code when the device refuses the settings.
  unsigned long Apply(const SerialLine& line);
  // Takes up to n received bytes.
  std::size_t Read(std::uint8_t* buffer, std::size_t n);
  std::size_t Received();
  // Queues up to n bytes, as many as keep the unsent ones within limit; returns the count taken.
  std::size_t Write(const std::uint8_t* buffer, std::size_t n, std::size_t limit);
  // Drops the bytes not yet sent, or those received and not yet read.
  void DiscardTransmit();
  void DiscardReceived();
  // The line errors since the last call (then forgotten) and the queues.
  SerialStatus TakeStatus();
  bool Gone();

 private:
  struct State;
  explicit SerialDevice(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// The system's words for an error code.
std::string SystemErrorText(unsigned long error);

}  // namespace vxf::win32
