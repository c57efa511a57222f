// The POSIX file calls the binary files are written with, on Windows: the C runtime's descriptors,
// always in binary mode (a CR/LF translation would change the images) and not inherited by other
// programs, opened by their UTF-8 names through the wide calls. The reads and writes at an offset
// leave the descriptor's position where it was, as POSIX has them; a binary file's descriptor is
// used by one thread, so the seeks cannot interleave.
#pragma once

#include <fcntl.h>
#include <io.h>
#include <sys/types.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <string>

#include "forms/win32/WideText.h"

#ifndef O_CLOEXEC
#define O_CLOEXEC (O_BINARY | O_NOINHERIT)
#endif

inline int RemoveNamed(const std::string& path) { return ::_wremove(vxf::win32::ToWide(path).c_str()); }

// Runs transfer with the position at offset, then puts the position back.
template <typename Transfer>
ssize_t AtOffset(int descriptor, off_t offset, Transfer transfer) {
  const long long position = _lseeki64(descriptor, 0, SEEK_CUR);
  if (position < 0 || _lseeki64(descriptor, offset, SEEK_SET) < 0) return -1;
  const ssize_t moved = transfer();
  const int error = errno;
  _lseeki64(descriptor, position, SEEK_SET);
  errno = error;
  return moved;
}

inline ssize_t pread(int descriptor, void* buffer, std::size_t count, off_t offset) {
  return AtOffset(descriptor, offset,
                  [&] { return _read(descriptor, buffer, static_cast<unsigned>(count > INT_MAX ? INT_MAX : count)); });
}

inline ssize_t pwrite(int descriptor, const void* buffer, std::size_t count, off_t offset) {
  return AtOffset(descriptor, offset,
                  [&] { return _write(descriptor, buffer, static_cast<unsigned>(count > INT_MAX ? INT_MAX : count)); });
}
