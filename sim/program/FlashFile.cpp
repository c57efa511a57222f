#include "sim/program/FlashFile.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace vxf::sim {

namespace {

namespace fs = std::filesystem;

// The names are UTF-8. On Windows a path made from a plain string would take it in the ANSI code
// page, which cannot hold every name.
fs::path Named(const std::string& name) {
#ifdef _WIN32
  return fs::path(std::u8string(name.begin(), name.end()));
#else
  return fs::path(name);
#endif
}

// A file of this name made afresh, never one that is there already, nor a link's target.
int CreateNew(const std::string& name) {
#ifdef _WIN32
  return _wopen(Named(name).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
  return open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
#endif
}

bool WriteAll(int file, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
#ifdef _WIN32
    int written = _write(file, bytes.data(), static_cast<unsigned>(bytes.size()));
#else
    ssize_t written = write(file, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
#endif
    if (written <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

int Close(int file) {
#ifdef _WIN32
  return _close(file);
#else
  return close(file);
#endif
}

}  // namespace

void LoadFlashImage(Flash& flash, const std::string& path) {
  std::ifstream file(Named(path), std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::vector<std::uint8_t> image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (image.size() > Flash::kSize) throw std::runtime_error(path + " is larger than the flash (4 MiB)");
  flash.Load(0, image);
}

void SaveFlashImage(const Flash& flash, const std::string& path) {
  // What stands at the name is replaced only when it is a plain file: a link planted there would
  // otherwise have the flash written over whatever it points at, or be replaced unseen.
  std::error_code error;
  fs::file_status status = fs::symlink_status(Named(path), error);
  if (fs::is_symlink(status)) throw std::runtime_error("cannot write " + path + ": it is a symbolic link");
  if (fs::exists(status) && !fs::is_regular_file(status))
    throw std::runtime_error("cannot write " + path + ": it is not a plain file");
  // The flash goes into a new file beside it, moved into place whole: readers never see a
  // half-written image, and the new file's name cannot be one planted beforehand.
  std::mt19937_64 names{std::random_device{}()};
  std::string partial;
  int file = -1, openErrno = EEXIST;
  for (int attempt = 0; attempt < 16 && file < 0 && openErrno == EEXIST; ++attempt) {
    partial = path + ".partial-" + std::to_string(names() % 1000000000);
    file = CreateNew(partial);
    if (file < 0) openErrno = errno;
  }
  if (file < 0) throw std::runtime_error("cannot write " + path + ": " + std::strerror(openErrno));
  bool written = WriteAll(file, flash.Bytes());
  int savedErrno = errno;
  if (Close(file) != 0 && written) {
    written = false;
    savedErrno = errno;
  }
  if (!written) {
    fs::remove(Named(partial), error);
    throw std::runtime_error("cannot write " + partial + ": " + std::strerror(savedErrno));
  }
  fs::rename(Named(partial), Named(path), error);
  if (error) {
    std::error_code ignored;
    fs::remove(Named(partial), ignored);
    throw std::runtime_error("cannot replace " + path + ": " + error.message());
  }
}

}  // namespace vxf::sim
