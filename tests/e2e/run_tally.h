// Runs the built tally executable as a user would: in a directory of the
// test's choosing, with arguments, and with standard output captured or
// broken on purpose.
#ifndef TALLY_TESTS_E2E_RUN_TALLY_H_
#define TALLY_TESTS_E2E_RUN_TALLY_H_

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace tally::testing {

enum class Stdout {
  kCaptured,      // a pipe read to its end
  kClosed,        // no descriptor 1 at all
  kFull,          // /dev/full
  kReaderGone,    // a pipe whose reading end is closed before the run
  kReaderLeaves,  // a pipe whose reader leaves after kReaderLeavesAfter bytes
  kNonBlockingSlowReader,  // a non-blocking pipe whose reader takes
                           // kSlowReadBytes at a time, with a pause between
  // Windows programs only: a pipe in no-wait mode (PIPE_NOWAIT) with a slow
  // reader, made by nowait_pipe_host.exe beside the program, which runs it.
  kNoWaitPipeSlowReader,
  kTerminal,  // a pseudo-terminal in raw mode, the run's controlling terminal
};

// How much of standard output a kReaderLeaves reader reads before it closes
// the pipe, while the tool may still be writing.
inline constexpr size_t kReaderLeavesAfter = 4096;

// What a kNonBlockingSlowReader reader takes before each pause of a
// millisecond: far less than the tool writes at once.
inline constexpr size_t kSlowReadBytes = 4096;

struct RunOptions {
  std::string program;  // the program to run; empty: TallyExecutable()
  // The name the program is given as argv[0]; empty: the path it is run
  // from. With a launcher, the launcher's name.
  std::string program_name;
  std::vector<std::string> args;
  // Windows programs only: the first argument glued to the program's path
  // in double quotes, with no blank between (`"C:\dir\tally.exe"-cname`),
  // in place of `args`: a command line that no list of arguments gives,
  // made by glued_name_host.exe beside the program, which starts it.
  std::string glued_to_program;
  Stdout stdout_mode = Stdout::kCaptured;
  // kTerminal only: standard input from the terminal too, rather than from
  // /dev/null. Other runs keep the test's own standard input.
  bool stdin_from_terminal = false;
  bool as_unprivileged_user = false;  // when run by root: as "nobody"
  long address_space_limit = 0;       // bytes; 0: no limit
  long file_size_limit = 0;           // bytes a file may reach; 0: no limit
  long stack_limit = 0;               // bytes; 0: the system's own
  // Called once the first byte of standard output has arrived, while the
  // program runs (kCaptured and kTerminal only).
  std::function<void()> on_first_output;
  // kTerminal only: stops the program (SIGSTOP) as soon as the first byte of
  // its text has arrived, and lets it go on after kPause.
  bool pause_at_first_text = false;
};

// How long a pause_at_first_text run stays stopped: far longer than anything
// already written takes to reach the terminal.
inline constexpr std::chrono::milliseconds kPause{200};

struct RunResult {
  std::string out;  // everything written to standard output
  std::string err;  // everything written to standard error
  // With pause_at_first_text: what standard output gave up to the end of
  // the pause.
  std::string out_at_pause;
  int status = -1;  // exit status; 128 + N when killed by signal N
};

// The executable under test: $TALLY_EXE when set, else the one just built.
std::string TallyExecutable();

// Whether the executable under test is a Windows program (its name ends in
// .exe). It is then run through $TALLY_LAUNCHER, the path of a program such
// as wine that takes the executable and its arguments.
bool TallyIsWindowsProgram();

// The tool's fixed text `utf8` as the executable under test prints it: in
// the character set named by $TALLY_CHARSET (an iconv name such as CP932,
// the ANSI code page it runs under), or unchanged when that is not set.
std::string ToolText(const std::string& utf8);

RunResult RunTallyIn(const std::string& dir, const RunOptions& options = {});

// While it lives, another Windows program, started through $TALLY_LAUNCHER,
// holds the file `name` in `dir` open for writing, as an editor that keeps a
// file open would; the file's bytes stay as they were. Throws
// std::runtime_error when the program cannot be started.
class WindowsWriterHold {
 public:
  WindowsWriterHold(const std::string& dir, const std::string& name);
  ~WindowsWriterHold();
  WindowsWriterHold(const WindowsWriterHold&) = delete;
  WindowsWriterHold& operator=(const WindowsWriterHold&) = delete;

 private:
  int input_ = -1;  // the program waits for a line on it
  int pid_ = -1;
};

// The error report of `class_name` with `message` (UTF-8, converted as
// ToolText does) as the program `module` writes it, with its code location
// masked as MaskCodeLocation masks it. `module` defaults to the file name of
// TallyExecutable().
std::string MaskedReport(const std::string& class_name,
                         const std::string& message,
                         const std::string& module = "");

// A run of the tool that the test feeds and watches while it runs, to see
// when its console lines come out: temp.txt in `dir` is a named pipe that the
// test writes into bit by bit, and standard output is a terminal or a pipe
// that the test reads as it goes. Runs the program just built (no launcher).
class LiveRun {
 public:
  enum class Output { kPipe, kTerminal };

  // How long the waits below wait at most, far longer than a healthy run
  // needs, so that a run that never gets there fails instead of hanging.
  static constexpr std::chrono::seconds kPatience{5};

  // Makes the named pipe and starts the tool. Throws std::runtime_error when
  // either cannot be done.
  LiveRun(const std::string& dir, Output output);
  ~LiveRun();
  LiveRun(const LiveRun&) = delete;
  LiveRun& operator=(const LiveRun&) = delete;

  // Writes `bytes` into temp.txt, once the tool has opened it. Returns false
  // when that cannot be done within kPatience, or the tool left.
  bool Feed(const std::string& bytes);

  // Reads standard output until it has given `size` bytes in all, it ends,
  // or kPatience passes; returns everything it gave so far.
  const std::string& AwaitOutput(size_t size);

  // Ends temp.txt, reads standard output to its end and waits for the tool
  // (killing it after kPatience).
  RunResult Finish();

 private:
  bool OpenDataFile();
  // Takes what standard output has to give, or notes its end.
  void ReadOutput();

  std::string data_file_;
  int data_fd_ = -1;  // the writing end of temp.txt, once open
  int out_fd_ = -1;   // the reading end of standard output
  pid_t pid_ = -1;
  bool out_ended_ = false;
  std::string out_;
};

// `out` without a terminal's control sequences (ESC [ ... letter), such as
// those with which Wine's console hides and shows the cursor around a write;
// a sequence cut short at the end of `out` goes too.
std::string WithoutControlSequences(const std::string& out);

// `out` with the code locations of its error reports masked as
// code_location.h masks them, the report's words as ToolText gives them.
std::string MaskCodeLocation(const std::string& out);

}  // namespace tally::testing

#endif  // TALLY_TESTS_E2E_RUN_TALLY_H_
