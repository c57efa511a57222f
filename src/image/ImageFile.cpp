#include "image/ImageFile.h"

#include <algorithm>
#include <cerrno>
#include <exception>

#include "forms/Errors.h"

namespace vxf {

void ImageFile::CreateErased(const std::string& path, std::uint32_t imageRecords, bool privately) {
  Close();
  file_.Open(path, privately ? BinaryFile::Mode::Private : BinaryFile::Mode::Create);
  WriteErased(imageRecords);
}

void ImageFile::Discard() {
  content_.clear();
  content_.shrink_to_fit();
  contentLoaded_ = false;
  dirtyBegin_ = dirtyEnd_ = 0;
  file_.Discard();
}

void ImageFile::CreateErased(std::vector<std::uint8_t>& bytes, std::uint32_t imageRecords) {
  Close();
  file_.Open(bytes, BinaryFile::Mode::Create);
  WriteErased(imageRecords);
}

void ImageFile::WriteErased(std::uint32_t imageRecords) {
  imageRecords_ = imageRecords;
  content_.assign(std::size_t{imageRecords} * kImageBlockSize, 0xFF);
  contentLoaded_ = true;
  dirtyBegin_ = dirtyEnd_ = 0;
  file_.Write(content_);
}

void ImageFile::OpenExisting(const std::string& path, std::uint32_t imageRecords) {
  Close();
  file_.Open(path, BinaryFile::Mode::ReadOnly);
  TakeExisting(imageRecords);
}

void ImageFile::OpenExisting(std::vector<std::uint8_t>& bytes, std::uint32_t imageRecords) {
  Close();
  file_.Open(bytes, BinaryFile::Mode::ReadOnly);
  TakeExisting(imageRecords);
}

void ImageFile::TakeExisting(std::uint32_t imageRecords) {
  if (file_.Size() > std::uint64_t{imageRecords} * kImageBlockSize) {
    file_.Close();
    std::uint64_t limit = std::uint64_t{imageRecords} * kImageBlockSize;
    throw InOutError(EFBIG, "The binary image is larger than the unit's flash (" + std::to_string(limit / 1024 / 1024) +
                                " MiB): choose another file");
  }
  imageRecords_ = imageRecords;
}

void ImageFile::Close() {
  // Placed bytes that have not reached the file yet are written first; the file is closed and
  // the memory copy dropped even when that fails, and the first failure is the one reported.
  std::exception_ptr failure;
  if (IsOpen()) {
    try {
      Flush();
    } catch (...) {
      failure = std::current_exception();
    }
  }
  content_.clear();
  content_.shrink_to_fit();
  contentLoaded_ = false;
  dirtyBegin_ = dirtyEnd_ = 0;
  try {
    file_.Close();
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  if (failure) std::rethrow_exception(failure);
}

void ImageFile::LoadContent() {
  content_.resize(file_.Size());
  content_.resize(file_.ReadAt(0, content_));
  contentLoaded_ = true;
}

void ImageFile::Write(std::uint32_t address, std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  if (!contentLoaded_) LoadContent();
  std::size_t begin = address;
  std::size_t end = begin + bytes.size();
  // Bytes between the old end and `address` are zero, as in a file written past its end; they
  // are marked for writing so that the file matches even where it would hold a hole.
  std::size_t firstChanged = std::min(begin, content_.size());
  if (end > content_.size()) content_.resize(end, 0x00);
  std::copy(bytes.begin(), bytes.end(), content_.begin() + static_cast<std::ptrdiff_t>(begin));
  if (dirtyBegin_ == dirtyEnd_) {
    dirtyBegin_ = firstChanged;
    dirtyEnd_ = end;
  } else {
    dirtyBegin_ = std::min(dirtyBegin_, firstChanged);
    dirtyEnd_ = std::max(dirtyEnd_, end);
  }
}

void ImageFile::Flush() {
  if (dirtyBegin_ == dirtyEnd_) return;
  // The range stays marked until the write has worked, so a later flush tries again.
  file_.WriteAt(dirtyBegin_, {content_.data() + dirtyBegin_, dirtyEnd_ - dirtyBegin_});
  dirtyBegin_ = dirtyEnd_ = 0;
}

std::size_t ImageFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) {
  Flush();
  return file_.ReadAt(offset, into);
}

}  // namespace vxf
