// Console text output. Lines go to standard output as bytes, each followed by
// CR LF. On an interactive console every line is shown at once; otherwise
// lines are held in a buffer and written out when it fills and at FlushConsole.
#ifndef TALLY_PLATFORM_CONSOLE_H_
#define TALLY_PLATFORM_CONSOLE_H_

#include <span>
#include <string_view>

namespace tally {

// Writes `text` and CR LF. Raises EInOutError when standard output fails.
void WriteLine(std::string_view text);

// Writes a double quote, `text`, a double quote and CR LF, as WriteLine does.
void WriteQuotedLine(std::string_view text);

// Writes out all held-back text. Raises EInOutError when standard output
// fails; the held-back text is then dropped.
void FlushConsole();

// Writes out held-back text and then `parts`, in order, the last words of a
// run that is already failing. When they cannot reach standard output, they
// go to standard error whole instead, so that someone learns of the failure;
// failures there are ignored. Raises nothing, and needs no memory when
// nothing was written before.
void WriteLastWords(std::span<const std::string_view> parts);

}  // namespace tally

#endif  // TALLY_PLATFORM_CONSOLE_H_
