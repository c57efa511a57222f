// What the unit's boot loader says, read from its reply lines as a whole.
#pragma once

#include <string_view>

namespace vxf {

enum class TransferReply { Send, Resend, Failed, Garbled };

// The last line of `text` (a reply as the exchange cut it, CR included): exactly "SEND BLOCK",
// "RESEND BLOCK" or "UPLOAD FAILED" after any control characters or blanks before it; anything
// else is Garbled.
TransferReply ClassifyTransferReply(std::string_view text);

// Whether `text` holds a whole line that is `word`, or `word` with one letter changed, lost or
// added. For the boot loader's answers that nothing else it says comes near: "READY" (it answers
// the handshake once, so a garbled answer is all there will be, and "GO" sent on it is safe, since
// a loader that has not answered does not take it as a command) and "INVALID START".
bool HoldsLineNear(std::string_view text, std::string_view word);

}  // namespace vxf
