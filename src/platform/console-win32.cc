// Standard output on Windows: WriteFile on the standard output handle, so
// that the bytes pass unchanged (no C runtime text mode adds a CR), with
// GetLastError translated to the console error codes that have texts of
// their own. A pipe in no-wait mode that has no room is waited on, as a
// non-blocking one is on POSIX systems.
#include <windows.h>

#include <algorithm>

#include "platform/standard_output.h"

namespace tally {

namespace {

// Older consoles refuse a single write much larger than this.
constexpr size_t kMaxWrite = 16 * 1024;

// How much of `size` bytes at `data`, which start a character, one write to
// `out` takes: all of them up to kMaxWrite. A console shows each write's
// bytes on their own, so a longer text is cut there before the character of
// the ANSI code page that would straddle the cut (the bytes of 表 would show
// as two other characters); elsewhere the bytes meet again.
DWORD WriteSize(HANDLE out, const char* data, size_t size) {
  DWORD mode;
  if (size <= kMaxWrite || !GetConsoleMode(out, &mode)) {
    return static_cast<DWORD>(std::min(size, kMaxWrite));
  }
  DWORD whole = 0;
  for (;;) {
    DWORD next =
        whole +
        (IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(data[whole])) ? 2 : 1);
    if (next > kMaxWrite) return whole;
    whole = next;
  }
}

int InOutErrorCode(DWORD error) {
  switch (error) {
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL: return 101;
    // The rest, among them ERROR_FILE_NOT_FOUND (2) to ERROR_ACCESS_DENIED
    // (5), already are the tool's codes.
    default: return static_cast<int>(error);
  }
}

// How long a write waits before it tries again a pipe that took nothing.
constexpr DWORD kFullPipeWaitMs = 1;

// Writes all of `size` bytes to the standard handle `which`. Returns 0, or
// the tool's code for the failure. A pipe in no-wait mode (PIPE_NOWAIT) whose
// reader lags takes nothing without an error: it is slow, not broken, and is
// tried again after a short wait. Anything else that takes nothing, which
// would repeat forever, means no room (101).
int WriteAll(DWORD which, const char* data, size_t size) {
  HANDLE out = GetStdHandle(which);
  while (size > 0) {
    DWORD written = 0;
    if (!WriteFile(out, data, WriteSize(out, data, size), &written, nullptr)) {
      return InOutErrorCode(GetLastError());
    }
    if (written == 0) {
      if (GetFileType(out) != FILE_TYPE_PIPE) return 101;
      Sleep(kFullPipeWaitMs);
      continue;
    }
    data += written;
    size -= written;
  }
  return 0;
}

}  // namespace

bool StdoutIsInteractive() {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode;
  // The NUL device is a character device too, but has no console mode.
  return GetFileType(out) == FILE_TYPE_CHAR && GetConsoleMode(out, &mode);
}

int WriteStdout(const char* data, size_t size) {
  return WriteAll(STD_OUTPUT_HANDLE, data, size);
}

void WriteStderr(const char* data, size_t size) {
  WriteAll(STD_ERROR_HANDLE, data, size);
}

}  // namespace tally
