// The pure pieces of the capture log: cutting and tidying the text of a line.
#include "forms/ShortString.h"
#include "serial/Capture.h"

namespace vxf {

namespace {

// Each pass replaces the first remaining `raw` character, so the count limits how many are made
// visible, and the cut after each one keeps the text at 255 characters. For example, an LF at
// index 254 of a 255-character line becomes "[lf]" at 254 to 257, and the cut leaves only "[".
std::string ReplaceFirst(std::string text, char raw, std::string_view visible, int times) {
  for (int i = 0; i < times; ++i) {
    std::size_t at = text.find(raw);
    if (at == std::string::npos) break;
    text.replace(at, 1, visible);
    text = CutCaptureText(std::move(text));
  }
  return text;
}

}  // namespace

std::string CutCaptureText(std::string text) {
  if (text.size() > ShortString::kCapacity) text.resize(ShortString::kCapacity);
  return text;
}

std::string TidyCaptureText(std::string_view text) {
  std::string s = CutCaptureText(std::string(text));
  s = ReplaceFirst(std::move(s), '\n', "[lf]", 4);
  s = ReplaceFirst(std::move(s), '\r', "[cr]", 6);
  // These checks run on the tidied text. The two specific replies are tested before the bare
  // "FAC=", so they win. A line holding any of them anywhere is replaced whole by the phrase,
  // leading space included.
  if (s.find("FAC=E ") != std::string::npos) return " Factory mode enabled";
  if (s.find("FAC=D ") != std::string::npos) return " Factory mode disabled";
  if (s.find("FAC=") != std::string::npos) return " Factory mode message accepted";
  return s;
}

}  // namespace vxf
