/*
 * Gives the Windows test builds POSIX mkdtemp: a template not ending in six X's fails with EINVAL;
 * otherwise up to 100 random names of lower-case letters and digits are tried until _mkdir
 * succeeds.
 */
#include "PosixShims.h"

#include <direct.h>

#include <cerrno>
#include <cstring>
#include <random>

extern "C" char* mkdtemp(char* name) {
  const std::size_t length = std::strlen(name);
  if (length < 6 || std::strcmp(name + length - 6, "XXXXXX") != 0) {
    errno = EINVAL;
    return nullptr;
  }
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (std::size_t i = length - 6; i < length; ++i) name[i] = kLetters[random() % (sizeof kLetters - 1)];
    if (::_mkdir(name) == 0) return name;
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}
