// Reading the boot loader's reply lines as wholes, for the upload dialogue.
#include "upload/TransferReply.h"

#include <utility>

namespace vxf {

namespace {

bool Printable(char c) {
  auto byte = static_cast<unsigned char>(c);
  return byte >= 0x21 && byte <= 0x7E;
}

// Noise before a line's first letter (a glitch, a stray byte) does not change what it says.
std::string_view WithoutNoiseInFront(std::string_view line) {
  while (!line.empty() && !Printable(line.front())) line.remove_prefix(1);
  return line;
}

// Whether a and b differ by at most one letter changed, lost or added.
bool OneEditApart(std::string_view a, std::string_view b) {
  if (a.size() > b.size()) std::swap(a, b);
  if (b.size() - a.size() > 1) return false;
  std::size_t i = 0;
  while (i < a.size() && a[i] == b[i]) ++i;
  if (a.size() == b.size()) return a.substr(i + (i < a.size())) == b.substr(i + (i < b.size()));
  return a.substr(i) == b.substr(i + 1);
}

}  // namespace

bool HoldsLineNear(std::string_view text, std::string_view word) {
  // Only whole lines: a line still arriving may yet become the word itself.
  for (std::size_t end = text.find('\r'); end != std::string_view::npos; end = text.find('\r')) {
    std::string_view line = text.substr(0, end);
    std::size_t start = line.find_last_of('\n');
    if (start != std::string_view::npos) line.remove_prefix(start + 1);
    line = WithoutNoiseInFront(line);
    while (!line.empty() && !Printable(line.back())) line.remove_suffix(1);
    if (OneEditApart(line, word)) return true;
    text.remove_prefix(end + 1);
  }
  return false;
}

TransferReply ClassifyTransferReply(std::string_view text) {
  // The line that holds the key is the last one of the text; what came before it is other lines.
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  std::size_t lineStart = text.find_last_of("\r\n");
  if (lineStart != std::string_view::npos) text.remove_prefix(lineStart + 1);
  text = WithoutNoiseInFront(text);
  if (text == "SEND BLOCK") return TransferReply::Send;
  if (text == "RESEND BLOCK") return TransferReply::Resend;
  if (text == "UPLOAD FAILED") return TransferReply::Failed;
  return TransferReply::Garbled;
}

}  // namespace vxf
