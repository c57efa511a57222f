// The decimal separator of the user's regional settings on Windows.
#include <windows.h>

#include "cli/JobHost.h"

namespace vxf::cli {

char UserDecimalSeparator() {
  wchar_t text[8] = {};
  if (::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, text, 8) != 2) return '.';
  // One plain character, or '.' as the other formatting of the program has it.
  return text[0] > 0x20 && text[0] < 0x7F ? static_cast<char>(text[0]) : '.';
}

}  // namespace vxf::cli
