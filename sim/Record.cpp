#include "sim/Record.h"

#include "sim/Flash.h"

namespace vxf::sim {

namespace {
int HexDigitValue(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;  // the block file writes upper case only; anything else is a damaged record
}
}  // namespace

CheckedRecord CheckRecord(std::span<const std::uint8_t> record) {
  CheckedRecord checked;
  if (record.size() != kRecordSize) return checked;
  // The sum is looked at first: a damaged byte anywhere is far likelier than a utility that sends
  // a bad address with a good sum, and both are answered the same way.
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i < kRecordSize - 1; ++i) sum = static_cast<std::uint8_t>(sum + record[i]);
  if (sum != record[kRecordSize - 1]) {
    checked.verdict = RecordVerdict::BadChecksum;
    return checked;
  }
  std::uint32_t address = 0;
  for (std::size_t i = 0; i < kAddressSize; ++i) {
    int digit = HexDigitValue(record[i]);
    if (digit < 0) {
      checked.verdict = RecordVerdict::BadAddressText;
      return checked;
    }
    address = address * 16 + static_cast<std::uint32_t>(digit);
  }
  checked.address = address;
  if (address % kRecordDataSize != 0)
    checked.verdict = RecordVerdict::MisalignedAddress;
  else if (address > Flash::kSize - kRecordDataSize)
    checked.verdict = RecordVerdict::AddressOutsideFlash;
  else {
    checked.verdict = RecordVerdict::Good;
    checked.data = record.subspan(kAddressSize, kRecordDataSize);
  }
  return checked;
}

std::string_view VerdictName(RecordVerdict verdict) {
  switch (verdict) {
    case RecordVerdict::Good: return "good";
    case RecordVerdict::WrongLength: return "wrong length";
    case RecordVerdict::BadAddressText: return "bad address text";
    case RecordVerdict::MisalignedAddress: return "misaligned address";
    case RecordVerdict::AddressOutsideFlash: return "address outside the flash";
    case RecordVerdict::BadChecksum: return "bad checksum";
  }
  return "?";
}

}  // namespace vxf::sim
