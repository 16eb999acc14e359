#include "e2e/run_tally.h"

#include <fcntl.h>
#include <grp.h>
#include <iconv.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <stdexcept>
#include <thread>

#include "code_location.h"
#include "test_files.h"

namespace tally::testing {

namespace {

constexpr uid_t kNobody = 65534;

void SetLimit(int resource, long bytes) {
  if (bytes <= 0) return;
  struct rlimit limit = {static_cast<rlim_t>(bytes),
                         static_cast<rlim_t>(bytes)};
  setrlimit(resource, &limit);
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void ExecTally(const std::string& dir, const RunOptions& options,
                            const char* path, char** argv, int out_fd,
                            int err_fd) {
  if (chdir(dir.c_str()) != 0) _exit(126);
  dup2(err_fd, STDERR_FILENO);
  if (err_fd > STDERR_FILENO) close(err_fd);
  switch (options.stdout_mode) {
    case Stdout::kCaptured:
    case Stdout::kReaderGone:
    case Stdout::kReaderLeaves:
    case Stdout::kNonBlockingSlowReader:
    case Stdout::kNoWaitPipeSlowReader: dup2(out_fd, STDOUT_FILENO); break;
    case Stdout::kTerminal: {
      // A session of its own, with the terminal as its controlling one, as
      // a shell in a terminal window starts a program.
      setsid();
      ioctl(out_fd, TIOCSCTTY, 0);
      dup2(out_fd, STDOUT_FILENO);
      int in =
          options.stdin_from_terminal ? out_fd : open("/dev/null", O_RDONLY);
      dup2(in, STDIN_FILENO);
      break;
    }
    case Stdout::kClosed: close(STDOUT_FILENO); break;
    case Stdout::kFull: {
      int full = open("/dev/full", O_WRONLY);
      dup2(full, STDOUT_FILENO);
      break;
    }
  }
  if (out_fd > STDOUT_FILENO) close(out_fd);
  SetLimit(RLIMIT_AS, options.address_space_limit);
  SetLimit(RLIMIT_FSIZE, options.file_size_limit);
  SetLimit(RLIMIT_STACK, options.stack_limit);
  if (options.as_unprivileged_user && geteuid() == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 ||
        setuid(kNobody) != 0) {
      _exit(125);
    }
  }
  execv(path, argv);
  _exit(127);
}

// Opens a pseudo-terminal in raw mode, so that it passes the tool's bytes as
// they are (no CR before each LF): fds[0] the test's side, fds[1] the
// program's. Throws std::runtime_error when that cannot be done.
void OpenRawTerminal(int fds[2]) {
  struct termios raw;
  // Wide enough for any line of the tests: Wine's console breaks its lines
  // at the terminal's width.
  struct winsize size = {.ws_row = 25, .ws_col = 32767};
  if (openpty(&fds[0], &fds[1], nullptr, nullptr, &size) != 0 ||
      tcgetattr(fds[1], &raw) != 0) {
    throw std::runtime_error("openpty");
  }
  cfmakeraw(&raw);
  tcsetattr(fds[1], TCSANOW, &raw);
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  fcntl(fds[1], F_SETFD, FD_CLOEXEC);
}

// Reads `fd` to its end, or until `limit` bytes are read. A terminal whose
// other side has closed reads as EIO rather than 0, which ends it too.
std::string ReadUpTo(int fd, size_t limit) {
  std::string out;
  char buffer[65536];
  while (out.size() < limit) {
    ssize_t got =
        read(fd, buffer, std::min(sizeof(buffer), limit - out.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    out.append(buffer, static_cast<size_t>(got));
  }
  return out;
}

// Reads `fd` a byte at a time up to the first byte of text, past the
// control sequences of a terminal (Wine's console sends some of its own), or
// to its end.
std::string ReadFirstText(int fd) {
  std::string out;
  std::string got;
  do {
    got = ReadUpTo(fd, 1);
    out += got;
  } while (!got.empty() && WithoutControlSequences(out).empty());
  return out;
}

// Everything that `fd` gives within `time`.
std::string ReadFor(int fd, std::chrono::milliseconds time) {
  std::string out;
  const auto deadline = std::chrono::steady_clock::now() + time;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return out;
    struct pollfd ready = {fd, POLLIN, 0};
    int got = poll(&ready, 1, static_cast<int>(left.count()));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return out;
    char buffer[4096];
    ssize_t n = read(fd, buffer, sizeof(buffer));
    if (n <= 0) return out;
    out.append(buffer, static_cast<size_t>(n));
  }
}

// Reads `fd` to its end, kSlowReadBytes at a time with a pause between.
std::string ReadSlowly(int fd) {
  std::string out;
  char buffer[kSlowReadBytes];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof(buffer));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return out;
    out.append(buffer, static_cast<size_t>(got));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Everything in the file `fd` from its start.
std::string ReadFromStart(int fd) {
  lseek(fd, 0, SEEK_SET);
  return ReadUpTo(fd, std::string::npos);
}

// The null-ended argument vector of `args`, valid while `args` lives.
std::vector<char*> Argv(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return argv;
}

// Copies the program `exe` into `dir` where every user can run it; returns
// the copy's path.
std::string CopyForEveryone(const std::string& exe, const TempDir& dir) {
  namespace fs = std::filesystem;
  const fs::perms kEveryone = fs::perms::owner_all | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec;
  std::string copy = dir.File(fs::path(exe).filename().string());
  fs::copy_file(exe, copy);
  fs::permissions(dir.path(), kEveryone);
  fs::permissions(copy, kEveryone);
  return copy;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

std::string TallyExecutable() {
  std::string exe = Environment("TALLY_EXE");
  return !exe.empty() ? exe : TALLY_EXECUTABLE;
}

bool TallyIsWindowsProgram() { return TallyExecutable().ends_with(".exe"); }

std::string ToolText(const std::string& utf8) {
  std::string charset = Environment("TALLY_CHARSET");
  if (charset.empty()) return utf8;
  iconv_t converter = iconv_open(charset.c_str(), "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    throw std::runtime_error("iconv cannot convert to " + charset);
  }
  std::string in = utf8;
  std::string out(in.size() * 4, '\0');
  char* in_next = in.data();
  size_t in_left = in.size();
  char* out_next = out.data();
  size_t out_left = out.size();
  size_t done = iconv(converter, &in_next, &in_left, &out_next, &out_left);
  iconv_close(converter);
  if (done == static_cast<size_t>(-1)) {
    throw std::runtime_error("iconv cannot convert " + utf8);
  }
  out.resize(out.size() - out_left);
  return out;
}

RunResult RunTallyIn(const std::string& dir, const RunOptions& options) {
  std::string exe =
      options.program.empty() ? TallyExecutable() : options.program;
  // The build tree may lie where the unprivileged user cannot reach it (a
  // clone in a private temporary folder), so that user runs a copy.
  std::optional<TempDir> copy_dir;
  if (options.as_unprivileged_user && geteuid() == 0) {
    copy_dir.emplace();
    exe = CopyForEveryone(exe, *copy_dir);
  }
  std::vector<std::string> args = options.args;
  args.insert(args.begin(), exe);
  if (options.stdout_mode == Stdout::kNoWaitPipeSlowReader) {
    std::filesystem::path host =
        std::filesystem::path(exe).parent_path() / "nowait_pipe_host.exe";
    args.insert(args.begin(), host.string());
  }
  if (!options.glued_to_program.empty()) {
    std::filesystem::path program(exe);
    args = {(program.parent_path() / "glued_name_host.exe").string(),
            program.filename().string(), options.glued_to_program};
  }
  std::string launcher = Environment("TALLY_LAUNCHER");
  if (!launcher.empty()) args.insert(args.begin(), launcher);
  // With a launcher, argv starts with it, and it is what runs.
  const std::string path = args.front();
  if (!options.program_name.empty()) args.front() = options.program_name;
  std::vector<char*> argv = Argv(args);

  int pipe_fds[2];
  if (options.stdout_mode == Stdout::kTerminal) {
    OpenRawTerminal(pipe_fds);
  } else if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe");
  }
  if (options.stdout_mode == Stdout::kReaderGone) close(pipe_fds[0]);
  // The writing end's open file is shared with the child: the mode set here
  // is the one it writes in.
  if (options.stdout_mode == Stdout::kNonBlockingSlowReader &&
      fcntl(pipe_fds[1], F_SETFL, O_NONBLOCK) != 0) {
    throw std::runtime_error("fcntl");
  }
  // A file rather than a pipe, so that a helper the program leaves running
  // (such as wineserver) cannot keep the test waiting for its end.
  FILE* err_file = std::tmpfile();
  if (err_file == nullptr) throw std::runtime_error("tmpfile");
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    ExecTally(dir, options, path.c_str(), argv.data(), pipe_fds[1],
              fileno(err_file));
  }
  close(pipe_fds[1]);

  RunResult result;
  switch (options.stdout_mode) {
    case Stdout::kReaderGone: break;
    case Stdout::kReaderLeaves:
      result.out = ReadUpTo(pipe_fds[0], kReaderLeavesAfter);
      break;
    case Stdout::kNonBlockingSlowReader:
      result.out = ReadSlowly(pipe_fds[0]);
      break;
    default:
      if (options.pause_at_first_text) {
        result.out = ReadFirstText(pipe_fds[0]);
        kill(child, SIGSTOP);
        result.out += ReadFor(pipe_fds[0], kPause);
        result.out_at_pause = result.out;
        kill(child, SIGCONT);
      }
      if (options.on_first_output) {
        result.out += ReadUpTo(pipe_fds[0], 1);
        options.on_first_output();
      }
      result.out += ReadUpTo(pipe_fds[0], std::string::npos);
  }
  if (options.stdout_mode != Stdout::kReaderGone) close(pipe_fds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  result.err = ReadFromStart(fileno(err_file));
  std::fclose(err_file);
  result.status =
      WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

WindowsWriterHold::WindowsWriterHold(const std::string& dir,
                                     const std::string& name) {
  // cmd's `set /p` waits for a line of input. Its error output, appended to
  // the file, keeps the file open for writing meanwhile; it writes nothing
  // there. The prompt comes once that redirection is in place.
  std::string launcher = Environment("TALLY_LAUNCHER");
  std::string command = "set /p x=held 2>>" + name;
  std::vector<std::string> args = {launcher, "cmd", "/c", command};
  std::vector<char*> argv = Argv(args);
  int in_fds[2];
  int out_fds[2];
  if (launcher.empty() || pipe2(in_fds, O_CLOEXEC) != 0 ||
      pipe2(out_fds, O_CLOEXEC) != 0) {
    throw std::runtime_error("cannot start the holding program");
  }
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    dup2(in_fds[0], STDIN_FILENO);
    dup2(out_fds[1], STDOUT_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(in_fds[0]);
  close(out_fds[1]);
  input_ = in_fds[1];
  std::string prompt;
  char byte;
  while (prompt.find("held") == std::string::npos &&
         read(out_fds[0], &byte, 1) == 1) {
    prompt.push_back(byte);
  }
  close(out_fds[0]);
  if (prompt.find("held") == std::string::npos) {
    throw std::runtime_error("the holding program did not start");
  }
}

WindowsWriterHold::~WindowsWriterHold() {
  close(input_);
  int status;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

LiveRun::LiveRun(const std::string& dir, Output output)
    : data_file_(dir + "/temp.txt") {
  if (mkfifo(data_file_.c_str(), 0644) != 0) {
    throw std::runtime_error("mkfifo " + data_file_);
  }
  int child_out = -1;
  if (output == Output::kTerminal) {
    int fds[2];
    OpenRawTerminal(fds);
    out_fd_ = fds[0];
    child_out = fds[1];
  } else {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    out_fd_ = fds[0];
    child_out = fds[1];
  }
  std::vector<std::string> args = {TallyExecutable()};
  std::vector<char*> argv = Argv(args);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    ExecTally(dir, RunOptions{}, argv[0], argv.data(), child_out,
              STDERR_FILENO);
  }
  close(child_out);
}

LiveRun::~LiveRun() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  if (data_fd_ >= 0) close(data_fd_);
  close(out_fd_);
}

// Opening a named pipe for writing waits for a reader, which may never come;
// a non-blocking open is tried until one has come instead.
bool LiveRun::OpenDataFile() {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (data_fd_ < 0) {
    data_fd_ = open(data_file_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (data_fd_ >= 0) break;
    if (errno != ENXIO || std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    usleep(1000);
  }
  return true;
}

bool LiveRun::Feed(const std::string& bytes) {
  if (data_fd_ < 0 && !OpenDataFile()) return false;
  // A tool that left makes the write fail with EPIPE; the signal that comes
  // with it must not end the test.
  sigset_t pipe_signal;
  sigset_t old_mask;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &old_mask);
  size_t done = 0;
  bool failed = false;
  auto deadline = std::chrono::steady_clock::now() + kPatience;
  // The tool may wait for its output to be read before it reads on, so
  // both go on together.
  while (done < bytes.size() && !failed) {
    struct pollfd ready[2] = {{data_fd_, POLLOUT, 0},
                              {out_ended_ ? -1 : out_fd_, POLLIN, 0}};
    int got = poll(ready, 2, 10);
    if (got < 0 && errno != EINTR) break;
    if (got <= 0) {
      failed = std::chrono::steady_clock::now() > deadline;
      continue;
    }
    if (ready[1].revents != 0) ReadOutput();
    if (ready[0].revents != 0) {
      ssize_t written =
          write(data_fd_, bytes.data() + done, bytes.size() - done);
      if (written > 0) {
        done += static_cast<size_t>(written);
      } else if (errno != EAGAIN && errno != EINTR) {
        failed = true;
      }
    }
    deadline = std::chrono::steady_clock::now() + kPatience;
  }
  if (done < bytes.size()) {
    const struct timespec kNoWait = {};
    sigtimedwait(&pipe_signal, nullptr, &kNoWait);
  }
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  return done == bytes.size();
}

void LiveRun::ReadOutput() {
  char buffer[65536];
  ssize_t n = read(out_fd_, buffer, sizeof(buffer));
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  // A terminal whose other side closed reads as EIO rather than 0.
  if (n <= 0) {
    out_ended_ = true;
  } else {
    out_.append(buffer, static_cast<size_t>(n));
  }
}

const std::string& LiveRun::AwaitOutput(size_t size) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (out_.size() < size && !out_ended_) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    struct pollfd ready = {out_fd_, POLLIN, 0};
    int got = poll(&ready, 1, static_cast<int>(left.count()));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    ReadOutput();
  }
  return out_;
}

RunResult LiveRun::Finish() {
  if (data_fd_ >= 0 || OpenDataFile()) {
    close(data_fd_);
    data_fd_ = -1;
  }
  AwaitOutput(std::string::npos);
  RunResult result;
  result.out = out_;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  pid_t done;
  while ((done = waitpid(pid_, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < deadline) {
    usleep(1000);
  }
  if (done == 0) return result;  // the destructor kills it
  pid_ = -1;
  result.status =
      WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

std::string WithoutControlSequences(const std::string& out) {
  static const std::regex kSequence("\x1b(\\[[0-9;?]*[@-~]?)?");
  return std::regex_replace(out, kSequence, "");
}

std::string MaskCodeLocation(const std::string& out) {
  return MaskCodeLocation(out, ToolText(" の "), ToolText(" で発生しました。"));
}

std::string MaskedReport(const std::string& class_name,
                         const std::string& message,
                         const std::string& module) {
  std::string name =
      !module.empty()
          ? module
          : std::filesystem::path(TallyExecutable()).filename().string();
  return class_name + ToolText("がモジュール ") + name +
         ToolText(" の XXXXXXXX で発生しました。\n") + ToolText(message) +
         ".\r\n";
}

}  // namespace tally::testing
