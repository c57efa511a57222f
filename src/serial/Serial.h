// TSerial: the serial port component. Owns one COM port through the comm driver, opens and
// configures it from its properties, turns the driver's notifications into events on the GUI
// thread, and offers byte and string write, read and flush operations. Besides plain
// data-arrived events it can assemble framed messages (start char, end char, trailing count).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "forms/ShortString.h"
#include "serial/CommDriver.h"

namespace vxf {

class Host;

enum eParity : std::uint8_t { paNone, PaOdd, paEven, paMark, paSpace };
enum eDataBits : std::uint8_t { d7bit, d8bit };
enum eStopBits : std::uint8_t { st1bit, st2bit };
enum eFlowControl : std::uint8_t { fcNone, fcRTS_CTS, fcDTR_DSR, fcXON_XOF };
enum eOpModes : std::uint8_t { rxNormal, rxMessage };
enum eNotifyErr : std::uint8_t { neDialog, neEvent, neNone };
using sPorts = std::uint16_t;  // 1..256

using TNotifyEvent = std::function<void()>;
using TMessageEvent = std::function<void(const ShortString& RxMessage)>;

// The operator's words for a driver error code; empty for a code outside the vocabulary.
std::string CommErrorMessage(int code);
// The rates the component accepts.
bool IsValidBaudrate(std::uint16_t rate);

class TSerial : private CommNotifyTarget {
 public:
  enum class MessageState : std::uint8_t { Idle, Collecting, Appending, Delivered };

  TSerial(CommDriver& driver, Host& host);
  ~TSerial() override;
  TSerial(const TSerial&) = delete;
  TSerial& operator=(const TSerial&) = delete;

  // ---- properties; writing a line setting reopens an open port ----
  sPorts Port() const { return port_; }
  void SetPort(sPorts value);
  // A device the driver opens in place of COM<Port> (a device path the command line was given);
  // empty: COM<Port>. Writing a different one reopens.
  const std::string& DeviceName() const { return deviceName_; }
  void SetDeviceName(std::string value);
  // How the operator's texts name the port: "Com 12", or the device.
  std::string PortText() const;
  std::uint16_t Baudrate() const { return baudrate_; }
  // An invalid rate shows "Baudrate is not valid" and is not stored.
  void SetBaudrate(std::uint16_t value);
  eParity Parity() const { return parity_; }
  void SetParity(eParity value);
  eDataBits DataBits() const { return dataBits_; }
  void SetDataBits(eDataBits value);
  eStopBits StopBits() const { return stopBits_; }
  void SetStopBits(eStopBits value);
  std::uint16_t RxQueueSize() const { return rxQueueSize_; }
  void SetRxQueueSize(std::uint16_t value);
  std::uint16_t TxQueueSize() const { return txQueueSize_; }
  void SetTxQueueSize(std::uint16_t value);
  eFlowControl FlowMode() const { return flowMode_; }
  void SetFlowMode(eFlowControl value);
  bool CheckParity() const { return checkParity_; }
  void SetCheckParity(bool value);
  std::int16_t RxWaiting();
  std::int16_t TxWaiting();

  eOpModes RxEventMode = rxNormal;
  char MessageStartChar = 2;
  char MessageEndChar = 3;
  std::uint16_t MessageAppendCount = 0;
  eNotifyErr NotifyErrors = neDialog;
  std::int16_t ErrorCode() const { return errorCode_; }

  TNotifyEvent OnRxData;
  TNotifyEvent OnTxEmpty;
  TMessageEvent OnMessage;
  TNotifyEvent OnError;
  // Raised with what GetCommError returned whenever it is not 0: a line error (framing, overrun,
  // parity, break) that a read ran into and that has been cleared so that reading goes on, or
  // CE_IOE, the device gone. Not raised for what an opening clears.
  std::function<void(std::uint16_t errors)> OnLineError;

  bool Open() const { return open_; }
  void SetOpen(bool value) { ReopenPort(value); }

  // ---- operations ----
  void ReopenPort(bool active);
  void WriteChar(std::uint8_t value);
  void WriteString(std::string_view text);
  int ReadChar(char& ch);
  int ReadString(ShortString& text);
  void FlushTx();
  void FlushRx();

  // ---- inspection ----
  const DCB& ControlBlock() const { return dcb_; }
  std::int16_t CommId() const { return commId_; }
  MessageState MsgState() const { return msgState_; }
  // Plain words from the driver on why the last opening failed.
  std::string LastErrorText() const { return driver_.LastErrorText(); }

 private:
  void CommNotify(int id, std::uint16_t code) override;  // the notification window's procedure
  void ApplyDcb();
  void EnableNotify();
  void ReportError();
  void TakeMessageByte(char c);
  // GetCommError into the status record; raises OnLineError when it reports anything.
  std::uint16_t TakeErrors();
  // A read that clears a line error and reads again instead of failing until someone clears it.
  int Read(std::uint8_t* buffer, int n);
  void Reopen() { ReopenPort(open_); }

  CommDriver& driver_;
  Host& host_;
  sPorts port_ = 1;
  std::string deviceName_;
  std::uint16_t baudrate_ = 9600;
  eParity parity_ = paNone;
  eDataBits dataBits_ = d7bit;
  eStopBits stopBits_ = st1bit;
  bool open_ = false;
  std::uint16_t rxQueueSize_ = 1024;
  std::uint16_t txQueueSize_ = 1024;
  eFlowControl flowMode_ = fcNone;
  bool checkParity_ = true;
  std::int16_t errorCode_ = 0;
  std::int16_t commId_ = 0;
  DCB dcb_;
  COMSTAT status_;
  MessageState msgState_ = MessageState::Idle;
  std::uint16_t appendLeft_ = 0;
  ShortString msgBuffer_;
};

}  // namespace vxf
