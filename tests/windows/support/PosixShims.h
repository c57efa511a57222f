// POSIX calls the shared test support uses that the Windows C runtime lacks. Included ahead of
// every source of the suites cross-built for Windows.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Makes a directory named after the template, its trailing XXXXXX replaced; the template, or
// null with errno set.
char* mkdtemp(char* name);

#ifdef __cplusplus
}
#endif
