// Console text output. Lines go to standard output as bytes, each followed by
// CR LF. On an interactive console every line is shown at once; otherwise
// lines are held in a buffer and written out when it fills and at FlushConsole.
#ifndef TALLY_PLATFORM_CONSOLE_H_
#define TALLY_PLATFORM_CONSOLE_H_

#include <string_view>

namespace tally {

// Writes `text` and CR LF. Raises EInOutError when standard output fails.
void WriteLine(std::string_view text);

// Writes a double quote, `text`, a double quote and CR LF, as WriteLine does.
void WriteQuotedLine(std::string_view text);

// Writes out all held-back text. Raises EInOutError when standard output
// fails; the held-back text is then dropped.
void FlushConsole();

// Writes out held-back text and then `text`, the last words of a run that is
// already failing. When `text` cannot reach standard output, it goes to
// standard error instead, so that someone learns of the failure; failures
// there are ignored.
void WriteLastWords(std::string_view text);

}  // namespace tally

#endif  // TALLY_PLATFORM_CONSOLE_H_
