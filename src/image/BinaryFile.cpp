#include "image/BinaryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include "image/win32/PosixFileCalls.h"
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "forms/Errors.h"
#include "image/FileCreation.h"

namespace vxf {
namespace {

#ifndef _WIN32
int RemoveNamed(const std::string& path) { return std::remove(path.c_str()); }
#endif

[[noreturn]] void ThrowLastError() { throw InOutError::FromErrno(errno); }

// A write that makes no progress has no errno of its own; the usual cause is a full disk.
[[noreturn]] void ThrowNoProgress() { throw InOutError::FromErrno(ENOSPC); }

// Repeats a transfer until `size` bytes have moved (or, for reads, the end of the file), going on
// after interruptions; `step(done)` moves what it can of the rest and returns the count or -1.
template <typename Step>
std::size_t ReadAll(std::size_t size, Step step) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t got = step(done);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowLastError();
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

template <typename Step>
void WriteAll(std::size_t size, Step step) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t put = step(done);
    if (put < 0) {
      if (errno == EINTR) continue;
      ThrowLastError();
    }
    if (put == 0) ThrowNoProgress();
    done += static_cast<std::size_t>(put);
  }
}

// Reads and writes of bytes held in memory, with the results a file would give: reads come back
// short at the end, writes past the end grow it with zero bytes in between.
std::size_t ReadMemory(const std::vector<std::uint8_t>& memory, std::uint64_t offset, std::span<std::uint8_t> into) {
  if (offset >= memory.size()) return 0;
  std::size_t count = std::min<std::uint64_t>(into.size(), memory.size() - offset);
  std::copy_n(memory.begin() + static_cast<std::ptrdiff_t>(offset), count, into.begin());
  return count;
}

void WriteMemory(std::vector<std::uint8_t>& memory, bool readOnly, std::uint64_t offset,
                 std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  if (readOnly) throw InOutError::FromErrno(EBADF);
  if (offset > memory.max_size() - bytes.size()) throw InOutError::FromErrno(EFBIG);
  std::size_t end = static_cast<std::size_t>(offset) + bytes.size();
  if (end > memory.size()) memory.resize(end, 0x00);
  std::copy(bytes.begin(), bytes.end(), memory.begin() + static_cast<std::ptrdiff_t>(offset));
}

}  // namespace

BinaryFile::~BinaryFile() { Discard(); }

void BinaryFile::Open(const std::string& path, Mode mode, unsigned createMode) {
  if (IsOpen()) Close();
  if (IsPrivate()) Discard();
  if (mode == Mode::Create) {
    descriptor_ = OpenForWriting(path, createMode, true, true, false);
    return;
  }
  if (mode == Mode::Private) {
    descriptor_ = CreatePrivateBeside(path, createMode, privatePath_);
    publishPath_ = path;
    return;
  }
  int descriptor = OpenForReading(path);
  if (descriptor < 0) ThrowLastError();
  descriptor_ = descriptor;
}

void BinaryFile::Publish() {
  if (!TryPublish()) ThrowLastError();
}

bool BinaryFile::TryPublish() {
  if (!IsPrivate()) return true;
  if (!ReplaceFile(privatePath_, publishPath_)) {
    if (errno == EBUSY) return false;
    ThrowLastError();
  }
  privatePath_.clear();
  publishPath_.clear();
  return true;
}

void BinaryFile::Discard() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
  memory_ = nullptr;
  if (!IsPrivate()) return;
  RemoveNamed(privatePath_);
  privatePath_.clear();
  publishPath_.clear();
}

void BinaryFile::Open(std::vector<std::uint8_t>& bytes, Mode mode) {
  if (IsOpen()) Close();
  if (IsPrivate()) Discard();
  if (mode != Mode::ReadOnly) bytes.clear();
  memory_ = &bytes;
  memoryPosition_ = 0;
  memoryReadOnly_ = mode == Mode::ReadOnly;
}

void BinaryFile::Close() {
  if (!IsOpen()) return;
  if (memory_) {
    memory_ = nullptr;
    return;
  }
  int descriptor = descriptor_;
  descriptor_ = -1;
  // A failed close may mean written data never reached the disk; it is reported, not retried
  // (retrying could close a descriptor another part of the program has just been given).
  if (::close(descriptor) != 0 && errno != EINTR) ThrowLastError();
}

std::uint64_t BinaryFile::Size() const {
  if (memory_) return memory_->size();
  struct stat status {};
  if (::fstat(descriptor_, &status) != 0) ThrowLastError();
  return static_cast<std::uint64_t>(status.st_size);
}

void BinaryFile::Seek(std::uint64_t offset) {
  if (memory_) {
    // As lseek, which takes the offset as a signed one.
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
      throw InOutError::FromErrno(EINVAL);
    }
    memoryPosition_ = offset;
    return;
  }
  if (::lseek(descriptor_, static_cast<off_t>(offset), SEEK_SET) < 0) ThrowLastError();
}

std::size_t BinaryFile::Read(std::span<std::uint8_t> into) {
  if (memory_) {
    std::size_t got = ReadMemory(*memory_, memoryPosition_, into);
    memoryPosition_ += got;
    return got;
  }
  return ReadAll(into.size(),
                 [&](std::size_t done) { return ::read(descriptor_, into.data() + done, into.size() - done); });
}

std::size_t BinaryFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) {
  if (memory_) return ReadMemory(*memory_, offset, into);
  return ReadAll(into.size(), [&](std::size_t done) {
    return ::pread(descriptor_, into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
  });
}

void BinaryFile::Write(std::span<const std::uint8_t> bytes) {
  if (memory_) {
    WriteMemory(*memory_, memoryReadOnly_, memoryPosition_, bytes);
    memoryPosition_ += bytes.size();
    return;
  }
  WriteAll(bytes.size(),
           [&](std::size_t done) { return ::write(descriptor_, bytes.data() + done, bytes.size() - done); });
}

void BinaryFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  if (memory_) return WriteMemory(*memory_, memoryReadOnly_, offset, bytes);
  WriteAll(bytes.size(), [&](std::size_t done) {
    return ::pwrite(descriptor_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
  });
}

}  // namespace vxf
