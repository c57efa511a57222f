// The layer between the sequencer's states and Serial1: received text in RxText, command lines
// and raw bytes out, and reply lines cut out of RxText with a time-out counted in ticks.
#include "serial/Exchange.h"

#include "app/Uflash.h"
#include "codec/Hex.h"
#include "forms/Errors.h"

namespace vxf {

void TForm1::ReadMessage() {
  ShortString chunk;
  Serial1.ReadString(chunk);
  RxText += chunk;
  if (CaptureOn) CaptureWrite(RxText, "[in]");
  // The unit waits for its record: answered now, not at the next tick.
  if (UploadState == 67) AnswerRequestAtOnce();
}

void TForm1::Serial1LineError(std::uint16_t errors) {
  if (CaptureOn) CaptureWrite(LineErrorText(errors), "[err]");
  Warn(LineTrouble::LineError, LineErrorText(errors));
  if ((errors & CE_IOE) != 0) {
    AdapterGone = true;
  } else if ((errors & (CE_FRAME | CE_OVERRUN | CE_RXPARITY | CE_BREAK | CE_RXOVER)) != 0) {
    ++LineErrorsSeen;
  }
}

void TForm1::Serial1Message(const ShortString& RxMessage) {
  RxText = RxMessage;
  if (CaptureOn) CaptureWrite(RxText, "[in]");
}

void TForm1::SendByte(std::uint8_t Value) { Serial1.WriteChar(Value); }

void TForm1::SendCommand(std::string_view Address, std::string_view Command, bool WithAddress) {
  RxText.clear();
  ShortString line = WithAddress ? ShortString("<") + Address + "/" + Command : ShortString(Command);
  line += '\r';
  if (CaptureOn) CaptureWrite(line, "[out]");
  for (char c : line.view()) SendByte(static_cast<std::uint8_t>(c));
}

void TForm1::SendHex(std::string_view HexText) {
  if (HexText.empty()) return;
  RxText.clear();
  if (CaptureOn) CaptureWrite(HexText, "[out]");
  for (std::size_t i = 0; i + 1 < HexText.size(); i += 2)
    SendByte(static_cast<std::uint8_t>(HexFieldValue(HexText.substr(i, 2))));
}

void TForm1::IssueCommand(std::string_view Address, std::string_view Command, bool WithAddress) {
  SendCommand(Address, Command, WithAddress);
  PollCount = 0;
  ++UploadState;
}

ShortString TForm1::GetLine(std::string_view Key, char lineEnd, std::int16_t TimeoutState, std::int16_t NextState) {
  ++PollCount;
  // The limit is tested first: the poll that reaches it ends the wait even if the line is there.
  if (PollCount >= PollLimit) {
    UploadState = TimeoutState;
    return {};
  }
  std::optional<LineCut> cut = ExtractLine(RxText, Key, lineEnd);
  if (!cut) return {};
  RxText = cut->rest;
  UploadState = NextState;
  return ShortString(cut->line);
}

ShortString TForm1::GetLineCR(std::string_view Key, std::int16_t TimeoutState, std::int16_t NextState) {
  return GetLine(Key, '\r', TimeoutState, NextState);
}

ShortString TForm1::GetLineLF(std::string_view Key, std::int16_t TimeoutState, std::int16_t NextState) {
  return GetLine(Key, '\n', TimeoutState, NextState);
}

}  // namespace vxf
