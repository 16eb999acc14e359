// The buffering half of console output, the same on every system.
#include "platform/console.h"

#include <string>

#include "platform/exceptions.h"

namespace tally {

namespace {

constexpr size_t kConsoleBufferSize = 64 * 1024;

struct ConsoleState {
  std::string held;
  bool interactive = StdoutIsInteractive();
};

ConsoleState& State() {
  static ConsoleState state;
  return state;
}

}  // namespace

void WriteLine(std::string_view text) {
  ConsoleState& state = State();
  if (text.size() >= kConsoleBufferSize) {
    // A huge line goes out as it is, rather than as a copy.
    FlushConsole();
    WriteStdout(text.data(), text.size());
  } else {
    state.held.append(text);
  }
  state.held.append("\r\n");
  if (state.interactive || state.held.size() >= kConsoleBufferSize) {
    FlushConsole();
  }
}

void FlushConsole() {
  std::string& held = State().held;
  if (held.empty()) return;
  std::string text;
  text.swap(held);
  WriteStdout(text.data(), text.size());
}

void WriteLastWords(std::string_view text) {
  try {
    FlushConsole();
  } catch (const Exception&) {
    // Standard output is broken; the words below will most likely not reach
    // it either, but the attempt costs nothing.
  }
  try {
    WriteStdout(text.data(), text.size());
  } catch (const Exception&) {
    WriteStderr(text.data(), text.size());
  }
}

}  // namespace tally
