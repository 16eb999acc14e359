// Standard output on POSIX systems: write(2) on descriptor 1, with errno
// translated to the console error codes that have texts of their own.
#include <unistd.h>

#include <cerrno>

#include "platform/exceptions.h"
#include "platform/standard_output.h"

namespace tally {

namespace {

int InOutErrorCode(int error) {
  switch (error) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM: return 5;
    case ENOSPC: return 101;
    default: return error;
  }
}

}  // namespace

bool StdoutIsInteractive() { return isatty(STDOUT_FILENO) == 1; }

void WriteStdout(const char* data, size_t size) {
  while (size > 0) {
    ssize_t written = write(STDOUT_FILENO, data, size);
    if (written < 0 && errno == EINTR) continue;
    // A write that takes nothing would repeat forever; it means no room.
    if (written <= 0) Raise<EInOutError>(written < 0 ? InOutErrorCode(errno) : 101);
    data += written;
    size -= static_cast<size_t>(written);
  }
}

}  // namespace tally
