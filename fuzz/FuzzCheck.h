// The check that turns a broken invariant into a crash the fuzzer reports with its input.
#pragma once

#include <cstdio>
#include <cstdlib>

#define VXF_FUZZ_CHECK(condition)                                                             \
  do {                                                                                        \
    if (!(condition)) {                                                                       \
      std::fprintf(stderr, "invariant broken: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
      std::abort();                                                                           \
    }                                                                                         \
  } while (false)
