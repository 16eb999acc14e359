// The system half of console output: whether standard output is an
// interactive console, writing bytes to it, and to standard error for the
// last words of a run whose standard output failed. One source file per
// system implements it (console-posix.cc, console-win32.cc); console.cc
// builds the console's lines on it.
#ifndef TALLY_PLATFORM_STANDARD_OUTPUT_H_
#define TALLY_PLATFORM_STANDARD_OUTPUT_H_

#include <cstddef>

namespace tally {

// Whether standard output is an interactive console.
bool StdoutIsInteractive();

// Writes all of `size` bytes to standard output, waiting while it has no
// room. Returns 0, or the system error code of the failure, translated to
// the tool's codes (those of EInOutError). Raises nothing and needs no
// memory.
int WriteStdout(const char* data, size_t size);

// Writes `size` bytes to standard error as far as it takes them; failures are
// ignored, as there is nowhere left to report them.
void WriteStderr(const char* data, size_t size);

}  // namespace tally

#endif  // TALLY_PLATFORM_STANDARD_OUTPUT_H_
