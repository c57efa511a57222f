#include "sim/LoaderTexts.h"

#include <array>

#include "sim/UnitParts.h"

namespace vxf::sim {

namespace {

constexpr std::size_t kLongestText = 64;  // far more than any text of the table

struct TableEntry {
  std::string LoaderTexts::*text;  // null: a text this dialogue never says
  bool endsInCR;
};

// The table's order, which is the image's and not the dialogue's.
constexpr std::array<TableEntry, 13> kTable = {{
    {&LoaderTexts::sendBlock, true},
    {&LoaderTexts::eraseComplete, true},
    {&LoaderTexts::go, true},
    {&LoaderTexts::erasing, true},
    {&LoaderTexts::eraseBlockTimeout, false},
    {&LoaderTexts::resendBlock, true},
    {nullptr, true},  // the request to cycle the power, which the utility never waits for
    {&LoaderTexts::eraseError, false},
    {&LoaderTexts::uploadFailed, true},
    {&LoaderTexts::invalidStart, true},
    {&LoaderTexts::ready, true},
    {&LoaderTexts::blockBaseIndex, false},
    {&LoaderTexts::thankYou, true},
}};

// One text from address on, its zero byte included; the address moves past it.
std::optional<std::string> TextAt(const Ram& ram, std::uint32_t& address, bool endsInCR) {
  std::string text;
  for (;;) {
    std::optional<std::uint8_t> byte = ram.At(address++);
    if (!byte) return std::nullopt;
    if (*byte == 0) break;
    if (text.size() == kLongestText) return std::nullopt;
    text += static_cast<char>(*byte);
  }
  if (endsInCR) {
    if (text.empty() || text.back() != '\r') return std::nullopt;
    text.pop_back();
  }
  if (text.empty()) return std::nullopt;
  for (char c : text)
    if (c < 0x20 || c > 0x7E) return std::nullopt;
  return text;
}

}  // namespace

const LoaderTexts& BuiltInTexts() {
  static const LoaderTexts texts{
      std::string(unit_text::kSendBlock),
      std::string(unit_text::kEraseComplete),
      std::string(unit_text::kGo),
      std::string(unit_text::kErasing),
      std::string(unit_text::kEraseBlockTimeout),
      std::string(unit_text::kResendBlock),
      std::string(unit_text::kEraseError),
      std::string(unit_text::kUploadFailed),
      std::string(unit_text::kInvalidStart),
      std::string(unit_text::kReady),
      std::string(unit_text::kBlockBaseIndex),
      std::string(unit_text::kThankYou),
  };
  return texts;
}

std::optional<LoaderTexts> TextTableAt(const Ram& ram, std::uint32_t address) {
  LoaderTexts texts;
  for (const TableEntry& entry : kTable) {
    std::optional<std::string> text = TextAt(ram, address, entry.endsInCR);
    if (!text) return std::nullopt;
    if (entry.text) texts.*entry.text = std::move(*text);
  }
  return texts;
}

}  // namespace vxf::sim
