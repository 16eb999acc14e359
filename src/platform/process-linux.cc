// The process on Linux: argv as given, the file name that exec was given
// (getauxval's AT_EXECFN) for the module name, the GNU linker's
// __executable_start as the image base, and getrandom for the seed.
#include <fcntl.h>
#include <signal.h>
#include <sys/auxv.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/file_name.h"
#include "platform/process.h"

extern "C" char __executable_start;

namespace tally {

namespace {

int g_argc = 0;
char** g_argv = nullptr;

// Gives the standard descriptor `fd` a placeholder when the parent closed it,
// so that no file the tool opens later can take its number. Standard output
// gets a read-only placeholder: writes to it then fail with EBADF and are
// reported, instead of vanishing or landing in a result file.
void OccupyIfClosed(int fd, int flags) {
  if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) return;
  int placeholder = open("/dev/null", flags);
  if (placeholder != -1 && placeholder != fd) {
    dup2(placeholder, fd);
    close(placeholder);
  }
}

}  // namespace

void InitPlatform(int argc, char** argv) {
  g_argc = argc;
  g_argv = argv;
  OccupyIfClosed(STDIN_FILENO, O_RDONLY);
  OccupyIfClosed(STDOUT_FILENO, O_RDONLY);
  OccupyIfClosed(STDERR_FILENO, O_WRONLY);
  // A closed pipe, or a file grown to the process's size limit, must end in
  // the error report, not in a silent kill: the write fails instead.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

std::string FirstArgument() {
  return g_argv != nullptr && g_argc > 1 ? g_argv[1] : std::string();
}

std::string_view ModuleName() {
  // The name exec was given stays what it was when the program file is
  // replaced or deleted while the program runs; the system's link to the
  // running file (/proc/self/exe) would then say "tally (deleted)".
  const char* started_from =
      reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  if (started_from == nullptr && g_argv != nullptr && g_argc > 0) {
    started_from = g_argv[0];
  }
  // The system's paths are cut at slashes only.
  return started_from != nullptr
             ? WithoutDirectory(started_from, "/", NoLeadByte)
             : "tally";
}

uint32_t CodeOffset(const void* address) {
  if (address == nullptr) return 0;
  return static_cast<uint32_t>(
      reinterpret_cast<uintptr_t>(address) -
      reinterpret_cast<uintptr_t>(&__executable_start));
}

uint64_t RunSeed() {
  uint64_t seed;
  if (getrandom(&seed, sizeof(seed), GRND_NONBLOCK) == sizeof(seed))
    return seed;
  return static_cast<uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

}  // namespace tally
