# Cross-building the Windows programs on Debian with MinGW-w64 (g++-mingw-w64-x86-64-posix: the
# posix thread model, so std::thread and std::mutex work). Executables are linked statically and
# need no DLL beside them. Use: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VXF_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VXF_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VXF_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VXF_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VXF_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One file per program: the C++ runtime, winpthread and libgcc go inside.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# -O2 rather than -O3: g++ 12's -O3 inlining of std::string copies warns falsely (-Wrestrict).
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Flags of the optimised build")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")

# Windows 7 and later: the API the comm driver and the window use.
set(CMAKE_CXX_FLAGS_INIT "-D_WIN32_WINNT=0x0601 -DWINVER=0x0601 -DUNICODE -D_UNICODE")

# Tests registered with CTest run under Wine (cmake/windows/wine-run makes a prefix when none is set).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/windows/wine-run)
