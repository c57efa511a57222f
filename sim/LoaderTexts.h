// The words of the boot loader's dialogue. The field boot loader has them built in; the programmer
// a bootstrap loads reads them from the table its image put into RAM, so that what it says is what
// it was sent, and a unit fed another table says other words.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sim/Ram.h"

namespace vxf::sim {

// Without their line ends: the loader adds CR, after the number where a text is followed by one.
struct LoaderTexts {
  std::string sendBlock, eraseComplete, go, erasing, eraseBlockTimeout, resendBlock, eraseError, uploadFailed,
      invalidStart, ready, blockBaseIndex, thankYou;
};

const LoaderTexts& BuiltInTexts();

// Where the bootstrap image keeps its programmer's table.
inline constexpr std::uint32_t kTextTableAddress = 0x80004;

// The table at address: thirteen texts one after another, each ended by a zero byte, with a CR
// before it unless the programmer follows the text with a number. Nothing when the RAM there does
// not hold such a table (not loaded, loaded only in part, or something else).
std::optional<LoaderTexts> TextTableAt(const Ram& ram, std::uint32_t address = kTextTableAddress);

}  // namespace vxf::sim
