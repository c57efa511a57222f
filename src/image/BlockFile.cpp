#include "image/BlockFile.h"

#include <cerrno>
#include <exception>
#include <limits>
#include <stdexcept>

#include "forms/Errors.h"
#include "image/HexText.h"

namespace vxf {
namespace {

// Large enough that a 4 MiB image's records take a few dozen writes instead of thousands.
constexpr std::size_t kPendingLimit = 64 * 1024;

}  // namespace

std::uint8_t BlockChecksum(const BlockRecord& record) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < BlockRecord::kChecksumOffset; ++i) sum += record.Bytes[i];
  return static_cast<std::uint8_t>(sum);
}

void SealBlockRecord(BlockRecord& record, std::uint32_t offset) {
  // Image offsets stay below 4 MiB, so six digits always hold the whole address.
  std::string text = UpperHex(offset, BlockRecord::kAddressSize);
  for (std::size_t i = 0; i < BlockRecord::kAddressSize; ++i) {
    record.Bytes[i] = static_cast<std::uint8_t>(text[i]);
  }
  record.Bytes[BlockRecord::kChecksumOffset] = BlockChecksum(record);
}

std::int32_t BlockCountForSize(std::uint64_t fileSize) {
  std::uint64_t count = fileSize / BlockRecord::kSize;
  if (count > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
    throw InOutError::FromErrno(EFBIG);
  }
  return static_cast<std::int32_t>(count);
}

void BlockFile::Create(const std::string& path, bool privately) {
  Close();
  file_.Open(path, privately ? BinaryFile::Mode::Private : BinaryFile::Mode::Create);
}

bool BlockFile::TryPublish() {
  WritePending();
  return file_.TryPublish();
}

void BlockFile::Discard() {
  pending_.clear();
  file_.Discard();
}

void BlockFile::Open(const std::string& path) {
  Close();
  file_.Open(path, BinaryFile::Mode::ReadOnly);
}

void BlockFile::Create(std::vector<std::uint8_t>& bytes) {
  Close();
  file_.Open(bytes, BinaryFile::Mode::Create);
}

void BlockFile::Open(std::vector<std::uint8_t>& bytes) {
  Close();
  file_.Open(bytes, BinaryFile::Mode::ReadOnly);
}

void BlockFile::Close() {
  if (!IsOpen()) return;
  // The file is closed even when the last write fails; the first failure is the one reported.
  std::exception_ptr failure;
  try {
    WritePending();
  } catch (...) {
    failure = std::current_exception();
  }
  try {
    file_.Close();
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  if (failure) std::rethrow_exception(failure);
}

std::uint64_t BlockFile::Size() {
  WritePending();
  return file_.Size();
}

std::int32_t BlockFile::CountRecords() {
  WritePending();
  return BlockCountForSize(file_.Size());
}

void BlockFile::Rewind() {
  WritePending();
  file_.Seek(0);
}

std::size_t BlockFile::ReadNextRecord() {
  WritePending();
  return file_.Read(buffer_.Bytes);
}

std::optional<std::string> BlockFile::ReadTrailer() {
  WritePending();
  std::size_t got = file_.Read(std::span(buffer_.Bytes).first<kTrailerSize>());
  if (got < kTrailerSize) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(buffer_.Bytes.data()), kTrailerSize);
}

void BlockFile::WriteRecord() { Append(buffer_.Bytes); }

void BlockFile::WriteTrailer(std::string_view checksumText) {
  if (checksumText.size() != kTrailerSize) throw std::invalid_argument("trailer must be 4 characters");
  for (std::size_t i = 0; i < kTrailerSize; ++i) {
    buffer_.Bytes[i] = static_cast<std::uint8_t>(checksumText[i]);
  }
  Append(std::span(buffer_.Bytes).first<kTrailerSize>());
  WritePending();
}

void BlockFile::Append(std::span<const std::uint8_t> bytes) {
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  if (pending_.size() >= kPendingLimit) WritePending();
}

void BlockFile::WritePending() {
  if (pending_.empty()) return;
  // Dropped whether or not the write works: after a failed write the file is incomplete and
  // the conversion that wrote it has failed, so nothing may follow as if it were whole.
  std::vector<std::uint8_t> bytes;
  bytes.swap(pending_);
  file_.Write(bytes);
  bytes.clear();
  pending_.swap(bytes);
}

}  // namespace vxf
