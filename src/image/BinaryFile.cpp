#include "image/BinaryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "forms/Errors.h"

namespace vxf {
namespace {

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

}  // namespace

BinaryFile::~BinaryFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

void BinaryFile::Open(const std::string& path, Mode mode) {
  if (IsOpen()) Close();
  int flags = mode == Mode::Create ? (O_RDWR | O_CREAT | O_TRUNC) : O_RDONLY;
  int descriptor;
  do {
    descriptor = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) ThrowLastError();
  descriptor_ = descriptor;
}

void BinaryFile::Close() {
  if (!IsOpen()) return;
  int descriptor = descriptor_;
  descriptor_ = -1;
  // A failed close may mean written data never reached the disk; it is reported, not retried
  // (retrying could close a descriptor another part of the program has just been given).
  if (::close(descriptor) != 0 && errno != EINTR) ThrowLastError();
}

std::uint64_t BinaryFile::Size() const {
  struct stat status {};
  if (::fstat(descriptor_, &status) != 0) ThrowLastError();
  return static_cast<std::uint64_t>(status.st_size);
}

void BinaryFile::Seek(std::uint64_t offset) {
  if (::lseek(descriptor_, static_cast<off_t>(offset), SEEK_SET) < 0) ThrowLastError();
}

std::size_t BinaryFile::Read(std::span<std::uint8_t> into) {
  return ReadAll(into.size(), [&](std::size_t done) {
    return ::read(descriptor_, into.data() + done, into.size() - done);
  });
}

std::size_t BinaryFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) {
  return ReadAll(into.size(), [&](std::size_t done) {
    return ::pread(descriptor_, into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
  });
}

void BinaryFile::Write(std::span<const std::uint8_t> bytes) {
  WriteAll(bytes.size(), [&](std::size_t done) {
    return ::write(descriptor_, bytes.data() + done, bytes.size() - done);
  });
}

void BinaryFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  WriteAll(bytes.size(), [&](std::size_t done) {
    return ::pwrite(descriptor_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
  });
}

}  // namespace vxf
