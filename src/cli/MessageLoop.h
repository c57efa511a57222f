// The command line's message loop: descriptors watched with poll(2) on POSIX systems, handles
// waited on on Windows. Both queue posted messages and serve the ports' notifications between
// the jobs' ticks.
#pragma once

#ifdef _WIN32
#include "platform/win32/Win32Loop.h"
namespace vxf::cli {
using MessageLoop = Win32Loop;
}  // namespace vxf::cli
#else
#include "platform/PollLoop.h"
namespace vxf::cli {
using MessageLoop = PollLoop;
}  // namespace vxf::cli
#endif
