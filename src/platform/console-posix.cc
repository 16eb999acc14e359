// Standard output on POSIX systems: write(2) on descriptor 1, with errno
// translated to the console error codes that have texts of their own. A
// descriptor in non-blocking mode (a parent may hand one over) that has no
// room is waited on until it has: it is slow, not broken.
#include <poll.h>
#include <unistd.h>

#include <cerrno>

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

// Writes all of `size` bytes to `fd`. Returns 0, or the errno of the write
// that failed; a write that takes nothing, which would repeat forever, means
// no room (ENOSPC).
int WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t written = write(fd, data, size);
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      struct pollfd writable = {fd, POLLOUT, 0};
      // A reader that left shows as POLLERR; the next write reports it.
      if (poll(&writable, 1, -1) < 0 && errno != EINTR) return errno;
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return ENOSPC;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return 0;
}

}  // namespace

bool StdoutIsInteractive() { return isatty(STDOUT_FILENO) == 1; }

int WriteStdout(const char* data, size_t size) {
  const int error = WriteAll(STDOUT_FILENO, data, size);
  return error != 0 ? InOutErrorCode(error) : 0;
}

void WriteStderr(const char* data, size_t size) {
  WriteAll(STDERR_FILENO, data, size);
}

}  // namespace tally
