#include "e2e/run_tally.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <stdexcept>

namespace tally::testing {

namespace {

constexpr uid_t kNobody = 65534;

void SetLimit(int resource, long bytes) {
  if (bytes <= 0) return;
  struct rlimit limit = {static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  setrlimit(resource, &limit);
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void ExecTally(const std::string& dir, const RunOptions& options,
                            const std::string& exe, char** argv, int out_fd) {
  if (chdir(dir.c_str()) != 0) _exit(126);
  switch (options.stdout_mode) {
    case Stdout::kCaptured:
    case Stdout::kReaderGone:
    case Stdout::kReaderLeaves:
      dup2(out_fd, STDOUT_FILENO);
      break;
    case Stdout::kClosed:
      close(STDOUT_FILENO);
      break;
    case Stdout::kFull: {
      int full = open("/dev/full", O_WRONLY);
      dup2(full, STDOUT_FILENO);
      break;
    }
  }
  if (out_fd > STDOUT_FILENO) close(out_fd);
  SetLimit(RLIMIT_AS, options.address_space_limit);
  SetLimit(RLIMIT_FSIZE, options.file_size_limit);
  if (options.as_unprivileged_user && geteuid() == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 ||
        setuid(kNobody) != 0) {
      _exit(125);
    }
  }
  execv(exe.c_str(), argv);
  _exit(127);
}

// Reads `fd` to its end, or until `limit` bytes are read.
std::string ReadUpTo(int fd, size_t limit) {
  std::string out;
  char buffer[65536];
  while (out.size() < limit) {
    ssize_t got = read(fd, buffer, std::min(sizeof(buffer), limit - out.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    out.append(buffer, static_cast<size_t>(got));
  }
  return out;
}

}  // namespace

std::string TallyExecutable() {
  const char* exe = std::getenv("TALLY_EXE");
  return exe != nullptr && *exe != '\0' ? exe : TALLY_EXECUTABLE;
}

RunResult RunTallyIn(const std::string& dir, const RunOptions& options) {
  std::string exe = TallyExecutable();
  std::vector<std::string> args = options.args;
  args.insert(args.begin(), exe);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  if (options.stdout_mode == Stdout::kReaderGone) close(pipe_fds[0]);
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) ExecTally(dir, options, exe, argv.data(), pipe_fds[1]);
  close(pipe_fds[1]);

  RunResult result;
  if (options.stdout_mode != Stdout::kReaderGone) {
    result.out = ReadUpTo(pipe_fds[0], options.stdout_mode == Stdout::kReaderLeaves
                                           ? kReaderLeavesAfter
                                           : std::string::npos);
    close(pipe_fds[0]);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status)
                                    : 128 + WTERMSIG(status);
  return result;
}

std::string MaskCodeLocation(const std::string& out) {
  static const std::regex kLocation(" の [0-9A-F]{8} で発生しました。");
  return std::regex_replace(out, kLocation, " の XXXXXXXX で発生しました。");
}

}  // namespace tally::testing
