// When the console's lines go out. On a terminal, where a user watches the
// texts appear, each new text must be shown as soon as its record has been
// read; a pipe or a file may get them later, but always before an error
// report.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "e2e/run_tally.h"
#include "test_files.h"

namespace tally::testing {
namespace {

// Reads from `fd` until `want` bytes have come or no byte has come for
// `quiet_ms` milliseconds; returns what came.
std::string ReadShown(int fd, size_t want, int quiet_ms) {
  std::string shown;
  while (shown.size() < want) {
    pollfd ready = {fd, POLLIN, 0};
    if (poll(&ready, 1, quiet_ms) <= 0) break;
    char buffer[256];
    ssize_t got = read(fd, buffer, sizeof(buffer));
    if (got <= 0) break;
    shown.append(buffer, static_cast<size_t>(got));
  }
  return shown;
}

void WriteRecord(int fd, const std::string& record) {
  ASSERT_EQ(write(fd, record.data(), record.size()),
            static_cast<ssize_t>(record.size()));
}

TEST(ConsoleTest, EachNewTextIsShownAsSoonAsItsRecordIsRead) {
  if (TallyIsWindowsProgram()) {
    GTEST_SKIP() << "a Linux named pipe is no file to Windows";
  }
  TempDir dir;
  // The data file is a named pipe that the test writes one record at a time,
  // keeping the tool waiting for the rest.
  ASSERT_EQ(mkfifo(dir.File("temp.txt").c_str(), 0644), 0);
  termios raw;
  cfmakeraw(&raw);  // the bytes as the tool writes them, no CR added
  int terminal = -1;
  pid_t child = forkpty(&terminal, nullptr, &raw, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string exe = TallyExecutable();
    if (chdir(dir.path().c_str()) == 0) {
      execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  int data = open(dir.File("temp.txt").c_str(), O_WRONLY);
  ASSERT_GE(data, 0);
  WriteRecord(data, "ch \"a\"\r\n");
  EXPECT_EQ(ReadShown(terminal, 5, 10000), "\"a\"\r\n");
  WriteRecord(data, "cv \"a\"\r\nBL \"b\"\r\n");
  EXPECT_EQ(ReadShown(terminal, 5, 10000), "\"b\"\r\n");
  close(data);
  EXPECT_EQ(ReadShown(terminal, 1, 2000), "");
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  close(terminal);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(ReadFile(dir.File("kekka.csv")), "\"a\",2\r\n\"b\",1\r\n");
}

// The first text is held back (standard output is a pipe) when the run runs
// out of memory on the second, a key larger than the memory left.
TEST(ConsoleTest, LinesHeldBackGoOutBeforeTheErrorReport) {
  if (TALLY_SANITIZED) {
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit in the limit";
  }
  if (TallyIsWindowsProgram()) {
    GTEST_SKIP() << "an address space limit also starves wine itself";
  }
  TempDir dir;
  WriteFile(dir.File("temp.txt"),
            "ch \"a\"\r\nch \"" + std::string(96 << 20, 'k') + "\"\r\n");
  RunResult run = RunTallyIn(dir.path(), {.address_space_limit = 64L << 20});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(MaskCodeLocation(run.out),
            "\"a\"\r\nEOutOfMemoryがモジュール tally の XXXXXXXX で発生しました。\n"
            "メモリが足りません.\r\n");
}

}  // namespace
}  // namespace tally::testing
