#include "platform/win32/SerialDevice.h"

#include <windows.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "forms/win32/WideText.h"

namespace vxf::win32 {
namespace {

constexpr DWORD kChunk = 4096;
// The thread waits for the port's events (a byte received, a line error) with WaitCommEvent and
// then reads what is there; it also looks this often in case an event was missed. (A read that
// waits for its first byte, the other usual way, is not honoured by every driver: Wine's waits
// for the whole buffer.)
constexpr DWORD kPollMs = 50;

}  // namespace

struct SerialDevice::State {
  HANDLE device = INVALID_HANDLE_VALUE;
  HANDLE stop = nullptr;  // manual reset: the thread ends
  HANDLE wake = nullptr;  // auto reset: bytes were queued for sending
  HANDLE eventDone = nullptr, readDone = nullptr, writeDone = nullptr;
  Signal signal;
  std::thread thread;

  // The thread's waits and writes under way; kept here, since an operation the system has not
  // finished when the thread ends may still write into them until the device is closed.
  OVERLAPPED eventOverlapped{}, writeOverlapped{};
  DWORD eventMask = 0;
  std::vector<std::uint8_t> writeBuffer;

  std::mutex mutex;  // guards what follows
  std::deque<std::uint8_t> received;
  std::deque<std::uint8_t> toSend;
  std::size_t inFlight = 0;  // bytes of the write under way
  DWORD errors = 0;          // CE_ bits gathered from ClearCommError
  bool gone = false;

  void Run();
  bool Drain(std::vector<std::uint8_t>& buffer);
  void MarkGone() {
    {
      std::lock_guard lock(mutex);
      gone = true;
    }
    signal();
  }
};

// Reads whatever has arrived, taking exactly what the system's queue holds so that the read never
// has to wait (not every driver honours the time-outs that make a read return at once: Wine's
// waits for more); false when the device has failed or gone away.
bool SerialDevice::State::Drain(std::vector<std::uint8_t>& buffer) {
  for (;;) {
    DWORD found = 0;
    COMSTAT queues{};
    if (!::ClearCommError(device, &found, &queues)) return false;
    if (found != 0) {
      {
        std::lock_guard lock(mutex);
        errors |= found;
      }
      signal();
    }
    if (queues.cbInQue == 0) return true;
    const DWORD wanted = std::min<DWORD>(queues.cbInQue, kChunk);
    OVERLAPPED overlapped{};
    overlapped.hEvent = readDone;
    ::ResetEvent(readDone);
    DWORD got = 0;
    if (!::ReadFile(device, buffer.data(), wanted, nullptr, &overlapped) && ::GetLastError() != ERROR_IO_PENDING)
      return false;
    if (!::GetOverlappedResult(device, &overlapped, &got, TRUE)) return false;
    if (got == 0) return true;
    {
      std::lock_guard lock(mutex);
      received.insert(received.end(), buffer.begin(), buffer.begin() + got);
    }
    signal();
  }
}

void SerialDevice::State::Run() {
  std::vector<std::uint8_t> readBuffer(kChunk);
  bool waitingForEvent = false, writing = false;
  for (;;) {
    bool isGone;
    {
      std::lock_guard lock(mutex);
      isGone = gone;
    }
    if (!waitingForEvent && !isGone) {
      eventOverlapped = OVERLAPPED{};
      eventOverlapped.hEvent = eventDone;
      ::ResetEvent(eventDone);
      if (::WaitCommEvent(device, &eventMask, &eventOverlapped) || ::GetLastError() == ERROR_IO_PENDING) {
        waitingForEvent = true;
      } else {
        MarkGone();
        continue;
      }
    }
    if (!writing && !isGone) {
      {
        std::lock_guard lock(mutex);
        std::size_t count = std::min<std::size_t>(toSend.size(), kChunk);
        writeBuffer.assign(toSend.begin(), toSend.begin() + static_cast<std::ptrdiff_t>(count));
        toSend.erase(toSend.begin(), toSend.begin() + static_cast<std::ptrdiff_t>(count));
        inFlight = count;
      }
      if (!writeBuffer.empty()) {
        writeOverlapped = OVERLAPPED{};
        writeOverlapped.hEvent = writeDone;
        ::ResetEvent(writeDone);
        if (::WriteFile(device, writeBuffer.data(), static_cast<DWORD>(writeBuffer.size()), nullptr,
                        &writeOverlapped) ||
            ::GetLastError() == ERROR_IO_PENDING) {
          writing = true;
        } else {
          MarkGone();
          continue;
        }
      }
    }

    HANDLE handles[4];
    DWORD count = 0;
    handles[count++] = stop;
    handles[count++] = wake;
    const DWORD eventIndex = waitingForEvent ? count : MAXDWORD;
    if (waitingForEvent) handles[count++] = eventDone;
    const DWORD writeIndex = writing ? count : MAXDWORD;
    if (writing) handles[count++] = writeDone;
    DWORD result = ::WaitForMultipleObjects(count, handles, FALSE, isGone ? INFINITE : kPollMs);
    if (result == WAIT_OBJECT_0) break;
    const DWORD index = result - WAIT_OBJECT_0;
    if (index == eventIndex) {
      waitingForEvent = false;
      DWORD ignored = 0;
      if (!::GetOverlappedResult(device, &eventOverlapped, &ignored, FALSE)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_IO_INCOMPLETE) {
          // Signalled by the end of an earlier wait (Wine signals an aborted one late): this one
          // is still pending.
          ::ResetEvent(eventDone);
          waitingForEvent = true;
        } else if (error != ERROR_OPERATION_ABORTED) {
          MarkGone();
          continue;
        }
        // Changing the line's settings or purging a queue may end the wait (Wine does): it is
        // armed again. Whether the device is still there, the drain below finds out.
      }
    } else if (index == writeIndex) {
      writing = false;
      DWORD put = 0;
      BOOL done = ::GetOverlappedResult(device, &writeOverlapped, &put, FALSE);
      DWORD error = done ? 0 : ::GetLastError();
      bool drained;
      {
        std::lock_guard lock(mutex);
        inFlight = 0;
        drained = toSend.empty();
      }
      writeBuffer.clear();
      // A write aborted by DiscardTransmit is not a failure of the device.
      if (!done && error != ERROR_OPERATION_ABORTED) {
        MarkGone();
        continue;
      }
      if (drained) signal();
    }
    // Whatever woke the thread, what has arrived is taken: an event may cover bytes that came
    // while the previous one was being handled, and the periodic wake-up covers an event missed.
    if (!isGone && !Drain(readBuffer)) MarkGone();
  }
  // What is under way is cancelled; the device is closed after the thread has ended, which ends
  // anything the cancelling missed (Wine does not always end a cancelled WaitCommEvent), before
  // the structures it uses go. The write's buffer is the thread's: its write is waited for.
  ::SetCommMask(device, 0);
  ::CancelIo(device);
  if (writing) ::WaitForSingleObject(writeDone, 1000);
  if (waitingForEvent) ::WaitForSingleObject(eventDone, 100);
}

std::vector<int> PresentComNumbers() {
  std::vector<int> numbers;
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE, &key) !=
      ERROR_SUCCESS)
    return numbers;
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];
    wchar_t data[64];
    DWORD nameLength = 256, dataBytes = sizeof data - sizeof(wchar_t), type = 0;
    LONG result =
        ::RegEnumValueW(key, index, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data), &dataBytes);
    if (result == ERROR_NO_MORE_ITEMS) break;
    if (result != ERROR_SUCCESS || type != REG_SZ) continue;  // a value too long to be a port name among them
    data[dataBytes / sizeof(wchar_t)] = L'\0';
    std::wstring port(data);
    if (port.size() < 4 || port.size() > 6 || ::_wcsnicmp(port.c_str(), L"COM", 3) != 0 || port[3] == L'0') continue;
    int number = 0;
    for (std::size_t i = 3; i < port.size() && number >= 0; ++i)
      number = port[i] >= L'0' && port[i] <= L'9' ? number * 10 + (port[i] - L'0') : -1;
    if (number > 0) numbers.push_back(number);
  }
  ::RegCloseKey(key);
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

std::unique_ptr<SerialDevice> SerialDevice::Open(int number, std::size_t receiveQueue, std::size_t transmitQueue,
                                                 Signal signal, unsigned long& systemError) {
  systemError = 0;
  const std::wstring name = L"\\\\.\\COM" + std::to_wstring(number);
  HANDLE device = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OVERLAPPED, nullptr);
  if (device == INVALID_HANDLE_VALUE) {
    systemError = ::GetLastError();
    return nullptr;
  }
  auto fail = [&] {
    systemError = ::GetLastError();
    ::CloseHandle(device);
    return nullptr;
  };
  ::SetupComm(device, static_cast<DWORD>(std::max<std::size_t>(receiveQueue, 64)),
              static_cast<DWORD>(std::max<std::size_t>(transmitQueue, 64)));
  ::DCB control{};
  control.DCBlength = sizeof control;
  if (!::GetCommState(device, &control)) return fail();
  control.BaudRate = CBR_9600;
  control.ByteSize = 8;
  control.Parity = NOPARITY;
  control.StopBits = ONESTOPBIT;
  control.fBinary = TRUE;
  control.fParity = FALSE;
  control.fOutxCtsFlow = FALSE;
  control.fOutxDsrFlow = FALSE;
  control.fDtrControl = DTR_CONTROL_ENABLE;
  control.fRtsControl = RTS_CONTROL_ENABLE;
  control.fDsrSensitivity = FALSE;
  control.fOutX = FALSE;
  control.fInX = FALSE;
  control.fErrorChar = FALSE;
  control.fNull = FALSE;
  control.fAbortOnError = FALSE;  // an error must not stop the reading until it is cleared
  if (!::SetCommState(device, &control)) return fail();
  // A read returns at once with what is there; writes have no limit.
  COMMTIMEOUTS timeouts{};
  timeouts.ReadIntervalTimeout = MAXDWORD;
  if (!::SetCommTimeouts(device, &timeouts)) return fail();
  if (!::SetCommMask(device, EV_RXCHAR | EV_ERR | EV_BREAK)) return fail();
  ::PurgeComm(device, PURGE_RXCLEAR | PURGE_TXCLEAR);
  DWORD ignoredErrors = 0;
  ::ClearCommError(device, &ignoredErrors, nullptr);

  auto state = std::make_unique<State>();
  state->device = device;
  state->stop = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  state->wake = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  state->eventDone = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  state->readDone = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  state->writeDone = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  state->signal = std::move(signal);
  State* running = state.get();
  state->thread = std::thread([running] { running->Run(); });
  return std::unique_ptr<SerialDevice>(new SerialDevice(std::move(state)));
}

SerialDevice::SerialDevice(std::unique_ptr<State> state) : state_(std::move(state)) {}

SerialDevice::~SerialDevice() {
  ::SetEvent(state_->stop);
  state_->thread.join();
  ::CloseHandle(state_->device);
  for (HANDLE event : {state_->stop, state_->wake, state_->eventDone, state_->readDone, state_->writeDone})
    ::CloseHandle(event);
}

unsigned long SerialDevice::Apply(const SerialLine& line) {
  ::DCB control{};
  control.DCBlength = sizeof control;
  if (!::GetCommState(state_->device, &control)) return ::GetLastError();
  control.BaudRate = line.baudRate;
  control.ByteSize = line.byteSize;
  control.Parity = line.parity;
  control.StopBits = line.stopBits;
  control.fBinary = TRUE;
  control.fParity = line.checkParity ? TRUE : FALSE;
  control.fOutxCtsFlow = line.ctsFlow ? TRUE : FALSE;
  control.fOutxDsrFlow = line.dsrFlow ? TRUE : FALSE;
  control.fRtsControl = line.rtsFlow ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
  control.fDtrControl = line.dtrFlow ? DTR_CONTROL_HANDSHAKE : DTR_CONTROL_ENABLE;
  control.fOutX = line.xonXoffOut ? TRUE : FALSE;
  control.fInX = line.xonXoffIn ? TRUE : FALSE;
  control.XonChar = line.xonChar;
  control.XoffChar = line.xoffChar;
  control.fAbortOnError = FALSE;
  if (!::SetCommState(state_->device, &control)) return ::GetLastError();
  return 0;
}

std::size_t SerialDevice::Read(std::uint8_t* buffer, std::size_t n) {
  std::lock_guard lock(state_->mutex);
  std::size_t count = std::min(n, state_->received.size());
  std::copy_n(state_->received.begin(), count, buffer);
  state_->received.erase(state_->received.begin(), state_->received.begin() + static_cast<std::ptrdiff_t>(count));
  return count;
}

std::size_t SerialDevice::Received() {
  std::lock_guard lock(state_->mutex);
  return state_->received.size();
}

std::size_t SerialDevice::Write(const std::uint8_t* buffer, std::size_t n, std::size_t limit) {
  std::size_t count;
  {
    std::lock_guard lock(state_->mutex);
    std::size_t unsent = state_->toSend.size() + state_->inFlight;
    count = std::min(n, limit > unsent ? limit - unsent : 0);
    state_->toSend.insert(state_->toSend.end(), buffer, buffer + count);
  }
  if (count > 0) ::SetEvent(state_->wake);
  return count;
}

void SerialDevice::DiscardTransmit() {
  {
    std::lock_guard lock(state_->mutex);
    state_->toSend.clear();
  }
  ::PurgeComm(state_->device, PURGE_TXABORT | PURGE_TXCLEAR);
}

void SerialDevice::DiscardReceived() {
  ::PurgeComm(state_->device, PURGE_RXCLEAR);
  std::lock_guard lock(state_->mutex);
  state_->received.clear();
}

SerialStatus SerialDevice::TakeStatus() {
  DWORD found = 0;
  ::COMSTAT queues{};
  bool answered = ::ClearCommError(state_->device, &found, &queues) != 0;
  std::lock_guard lock(state_->mutex);
  DWORD errors = state_->errors | (answered ? found : 0);
  state_->errors = 0;
  SerialStatus status;
  status.frame = (errors & CE_FRAME) != 0;
  status.overrun = (errors & CE_OVERRUN) != 0;
  status.parity = (errors & CE_RXPARITY) != 0;
  status.receiveOverflow = (errors & CE_RXOVER) != 0;
  status.lineBreak = (errors & CE_BREAK) != 0;
  status.gone = state_->gone;
  status.received = state_->received.size() + (answered ? queues.cbInQue : 0);
  status.unsent = state_->toSend.size() + state_->inFlight + (answered ? queues.cbOutQue : 0);
  return status;
}

bool SerialDevice::Gone() {
  std::lock_guard lock(state_->mutex);
  return state_->gone;
}

std::string SystemErrorText(unsigned long error) {
  wchar_t* text = nullptr;
  DWORD length =
      ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // In the user's language, which the ANSI code page may not hold; UTF-8 as every text here.
  std::string words = length > 0 && text != nullptr ? ToUtf8(std::wstring_view(text, length)) : std::string();
  if (text != nullptr) ::LocalFree(text);
  while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' ' || words.back() == '.'))
    words.pop_back();
  if (words.empty()) words = "system error " + std::to_string(error);
  return words;
}

}  // namespace vxf::win32
