// The console's lines, the same on every system: held in an output buffer
// over standard output (standard_output.h).
#include "platform/console.h"

#include <initializer_list>

#include "platform/exceptions.h"
#include "platform/output_buffer.h"
#include "platform/standard_output.h"

namespace tally {

namespace {

constexpr size_t kConsoleBufferSize = 64 * 1024;

class StdoutSink : public TByteSink {
 public:
  void WriteAll(const char* data, size_t count) override {
    if (int code = WriteStdout(data, count)) Raise(EInOutError(code));
  }
};

// Whether the console has been made: last words need no console of their
// own, and making one takes memory.
bool g_console_made = false;

struct Console {
  Console() { g_console_made = true; }
  StdoutSink stdout_sink;
  TOutputBuffer held{stdout_sink, kConsoleBufferSize};
  bool interactive = StdoutIsInteractive();
};

Console& TheConsole() {
  static Console console;
  return console;
}

// Holds back `parts`, one line's bytes; an interactive console shows them
// at once.
void WriteParts(std::initializer_list<std::string_view> parts) {
  Console& console = TheConsole();
  for (std::string_view part : parts) console.held.Append(part);
  if (console.interactive) console.held.Flush();
}

}  // namespace

void WriteLine(std::string_view text) { WriteParts({text, "\r\n"}); }

void WriteQuotedLine(std::string_view text) {
  WriteParts({"\"", text, "\"\r\n"});
}

void FlushConsole() { TheConsole().held.Flush(); }

void WriteLastWords(std::span<const std::string_view> parts) {
  if (g_console_made) {
    try {
      FlushConsole();
    } catch (const Exception&) {
      // Standard output is broken; the words below will most likely not
      // reach it either, but the attempt costs nothing.
    }
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    if (WriteStdout(parts[i].data(), parts[i].size()) != 0) {
      // Standard error gets the words whole, from the first.
      for (std::string_view part : parts) {
        WriteStderr(part.data(), part.size());
      }
      return;
    }
  }
}

}  // namespace tally
