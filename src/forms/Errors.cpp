/*
 * Turns system error numbers and operator-typed numbers into the operator-facing exceptions
 * declared alongside; StrToInt throws ConvertError quoting the whole input whenever it is not a
 * 32-bit decimal.
 */
#include "forms/Errors.h"

#include <cerrno>
#include <charconv>
#include <cstdint>

namespace vxf {

InOutError InOutError::FromErrno(int code) {
  switch (code) {
    case ENOENT: return InOutError(code, "File not found");
    case EACCES:
    case EPERM:
    case EROFS: return InOutError(code, "File access denied");
    case ENAMETOOLONG: return InOutError(code, "File name too long");
    case EBUSY: return InOutError(code, "File is in use by another program");
    case ELOOP: return InOutError(code, "File is a symbolic link; it is not written through");
    case EMFILE:
    case ENFILE: return InOutError(code, "Too many open files");
    default: return InOutError(code, "I/O error " + std::to_string(code));
  }
}

int StrToInt(std::string_view text) {
  auto fail = [&] { return ConvertError("'" + std::string(text) + "' is not a valid integer value"); };
  std::string_view digits = text;
  while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
  while (!digits.empty() && digits.back() == ' ') digits.remove_suffix(1);
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) throw fail();
  std::uint64_t magnitude = 0;
  // from_chars on an unsigned type accepts no sign, so a second sign as in "+-5" leaves "-5" and
  // fails; a value beyond 64 bits fails with an out-of-range code.
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  if (ec != std::errc() || end != digits.data() + digits.size()) throw fail();
  // The negative limit is one larger: "-2147483648" passes with magnitude 2147483648, becomes
  // -2147483648 in 64 bits and fits an int, while "2147483648" is refused.
  if (magnitude > (negative ? 2147483648ULL : 2147483647ULL)) throw fail();
  std::int64_t value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  return static_cast<int>(value);
}

}  // namespace vxf
