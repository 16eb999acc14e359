// The system half of console output: whether standard output is an
// interactive console, and writing bytes to it. One source file per system
// implements it (console-posix.cc, console-win32.cc); console.cc builds the
// console's lines on it.
#ifndef TALLY_PLATFORM_STANDARD_OUTPUT_H_
#define TALLY_PLATFORM_STANDARD_OUTPUT_H_

#include <cstddef>

namespace tally {

// Whether standard output is an interactive console.
bool StdoutIsInteractive();

// Writes all of `size` bytes to standard output. Raises EInOutError with the
// system error code, translated to the tool's codes, when that fails.
void WriteStdout(const char* data, size_t size);

}  // namespace tally

#endif  // TALLY_PLATFORM_STANDARD_OUTPUT_H_
