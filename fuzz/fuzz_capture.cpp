// Any bytes as the text of a capture log line. The tidied text is never longer than a line
// holds and is empty only for empty text. It is the text with its first four LFs and six CRs
// shown as [lf] and [cr], cut to 255 characters, unless that holds a factory-mode reply, which
// is replaced by its words. With no line end left it is tidy already: tidying it again changes
// nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "forms/ShortString.h"
#include "serial/Capture.h"

namespace {

constexpr std::size_t kCap = vxf::ShortString::kCapacity;

// The first `times` of `raw` in the whole text replaced, with no cut in between.
std::string ReplaceInWhole(std::string_view text, char raw, std::string_view visible, int times) {
  std::string out;
  out.reserve(text.size() + 3 * static_cast<std::size_t>(times));
  for (char c : text) {
    if (c == raw && times > 0) {
      out += visible;
      --times;
    } else {
      out += c;
    }
  }
  return out;
}

std::size_t Count(std::string_view text, char c) {
  std::size_t n = 0;
  for (char x : text) n += x == c;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string tidy = vxf::TidyCaptureText(text);

  VXF_FUZZ_CHECK(tidy.size() <= kCap);
  VXF_FUZZ_CHECK(tidy.empty() == text.empty());

  // Cutting once at the end gives what cutting after every replacement does: a replacement only
  // moves what follows it.
  std::string expected = ReplaceInWhole(ReplaceInWhole(text, '\n', "[lf]", 4), '\r', "[cr]", 6).substr(0, kCap);
  if (expected.find("FAC=E ") != std::string::npos) {
    expected = " Factory mode enabled";
  } else if (expected.find("FAC=D ") != std::string::npos) {
    expected = " Factory mode disabled";
  } else if (expected.find("FAC=") != std::string::npos) {
    expected = " Factory mode message accepted";
  }
  VXF_FUZZ_CHECK(tidy == expected);

  // Line ends are left only when the part that fits holds more than the replacements cover.
  const std::string_view fits = text.substr(0, kCap);
  if (Count(fits, '\n') <= 4 && Count(fits, '\r') <= 6) {
    VXF_FUZZ_CHECK(tidy.find_first_of("\r\n") == std::string::npos);
  }
  if (tidy.find_first_of("\r\n") == std::string::npos) VXF_FUZZ_CHECK(vxf::TidyCaptureText(tidy) == tidy);

  // What CaptureWrite passes in has already been cut; tidying must not depend on that.
  VXF_FUZZ_CHECK(vxf::TidyCaptureText(vxf::CutCaptureText(std::string(text))) == tidy);
  return 0;
}
