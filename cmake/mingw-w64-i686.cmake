# Cross build of the 32-bit Windows console program with Debian's MinGW-w64
# compilers (the "windows" preset):
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
# The win32 threading variant is used: the tool is single-threaded, and this
# variant links statically without the winpthread library.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(TALLY_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${TALLY_MINGW_TRIPLE}-gcc-win32)
set(CMAKE_CXX_COMPILER ${TALLY_MINGW_TRIPLE}-g++-win32)
set(CMAKE_RC_COMPILER ${TALLY_MINGW_TRIPLE}-windres)

# Libraries and headers come from the MinGW tree only; programs (such as
# pkg-config, which names the folder of xxHash's header, see xxhash.cmake)
# are the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${TALLY_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
