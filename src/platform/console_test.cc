// Console output through a standard output that fails: the error each
// failure raises is what the run-wide report then prints.
#include "platform/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "captured_stdout.h"
#include "platform/exceptions.h"

namespace tally {
namespace {

// The message of the error that writing a line and flushing it raises, or
// "" when nothing is raised.
std::string FailureMessage() {
  try {
    WriteLine("\"a\"");
    FlushConsole();
  } catch (const EInOutError& error) {
    return std::string(error.Message());
  }
  return "";
}

struct BrokenStdoutCase {
  const char* name;
  int (*open_stdout)();  // the descriptor that becomes standard output
  const char* message;
};

TEST(ConsoleTest, AFailingStandardOutputRaisesEInOutError) {
  const BrokenStdoutCase kCases[] = {
      {"disk full", [] { return open("/dev/full", O_WRONLY); },
       "ディスクがいっぱいです"},
      {"not open for writing", [] { return open("/dev/null", O_RDONLY); },
       "I/O エラー (9)"},
      {"pipe without a reader",
       [] {
         int fds[2];
         if (pipe(fds) != 0) return -1;
         close(fds[0]);
         return fds[1];
       },
       "I/O エラー (32)"},
  };
  // As the tool does, so that a pipe without a reader fails the write.
  auto old_handler = signal(SIGPIPE, SIG_IGN);
  for (const BrokenStdoutCase& c : kCases) {
    std::string message;
    {
      testing::CapturedStdout broken(c.open_stdout());
      message = FailureMessage();
    }
    EXPECT_EQ(message, c.message) << c.name;
  }
  signal(SIGPIPE, old_handler);
}

TEST(ConsoleTest, LastWordsFollowTheHeldLinesAndNeverRaise) {
  std::string out;
  {
    testing::CapturedStdout captured;
    WriteLine("\"a\"");
    const std::string_view kWords[] = {"last ", "words\r\n"};
    WriteLastWords(kWords);
    out = captured.Take();
  }
  EXPECT_EQ(out, "\"a\"\r\nlast words\r\n");
  {
    testing::CapturedStdout broken(open("/dev/full", O_WRONLY));
    WriteLine("\"b\"");
    const std::string_view kWords[] = {"lost\r\n"};
    EXPECT_NO_THROW(WriteLastWords(kWords));
  }
}

}  // namespace
}  // namespace tally
