// The console's lines, the same on every system: held in an output buffer
// over standard output (standard_output.h).
#include "platform/console.h"

#include "platform/exceptions.h"
#include "platform/output_buffer.h"
#include "platform/standard_output.h"

namespace tally {

namespace {

constexpr size_t kConsoleBufferSize = 64 * 1024;

class StdoutSink : public TByteSink {
 public:
  void WriteAll(const char* data, size_t count) override {
    WriteStdout(data, count);
  }
};

struct Console {
  StdoutSink stdout_sink;
  TOutputBuffer held{stdout_sink, kConsoleBufferSize};
  bool interactive = StdoutIsInteractive();
};

Console& TheConsole() {
  static Console console;
  return console;
}

}  // namespace

void WriteLine(std::string_view text) {
  Console& console = TheConsole();
  console.held.Append(text);
  console.held.Append("\r\n");
  if (console.interactive) console.held.Flush();
}

void FlushConsole() { TheConsole().held.Flush(); }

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
