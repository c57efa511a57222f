// What the unit's boot loader says during the transfer, read from the reply line as a whole.
#pragma once

#include <string_view>

namespace vxf {

enum class TransferReply { Send, Resend, Failed, Garbled };

// The last line of `text` (a reply as the exchange cut it, CR included): exactly "SEND BLOCK",
// "RESEND BLOCK" or "UPLOAD FAILED" after any control characters or blanks before it; anything
// else is Garbled.
TransferReply ClassifyTransferReply(std::string_view text);

}  // namespace vxf
