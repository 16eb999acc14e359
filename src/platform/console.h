// Console text output. Lines go to standard output as bytes, each followed by
// CR LF. On an interactive console every line is shown at once; otherwise
// lines are held in a buffer and written out when it fills and at FlushConsole.
#ifndef TALLY_PLATFORM_CONSOLE_H_
#define TALLY_PLATFORM_CONSOLE_H_

#include <cstddef>
#include <string_view>

namespace tally {

// Writes `text` and CR LF. Raises EInOutError when standard output fails.
void WriteLine(std::string_view text);

// Writes out all held-back text. Raises EInOutError when standard output
// fails; the held-back text is then dropped.
void FlushConsole();

// Writes out held-back text and then `text`, the last words of a run that is
// already failing. When `text` cannot reach standard output, it goes to
// standard error instead, so that someone learns of the failure; failures
// there are ignored.
void WriteLastWords(std::string_view text);

// The system half, one source file per system.

// Whether standard output is an interactive console.
bool StdoutIsInteractive();

// Writes all of `size` bytes to standard output, waiting while it has no
// room. Raises EInOutError with the system error code, translated to the
// tool's codes, when that fails.
void WriteStdout(const char* data, size_t size);

// Writes `size` bytes to standard error as far as it takes them; failures are
// ignored, as there is nowhere left to report them.
void WriteStderr(const char* data, size_t size);

}  // namespace tally

#endif  // TALLY_PLATFORM_CONSOLE_H_
