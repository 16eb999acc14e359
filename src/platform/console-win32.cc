// Standard output on Windows: WriteFile on the standard output handle, so
// that the bytes pass unchanged (no C runtime text mode adds a CR), with
// GetLastError translated to the console error codes that have texts of
// their own.
#include <windows.h>

#include <algorithm>

#include "platform/exceptions.h"
#include "platform/standard_output.h"

namespace tally {

namespace {

// Older consoles refuse a single write much larger than this.
constexpr size_t kMaxWrite = 16 * 1024;

int InOutErrorCode(DWORD error) {
  switch (error) {
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL: return 101;
    // The rest, among them ERROR_FILE_NOT_FOUND (2) to ERROR_ACCESS_DENIED
    // (5), already are the tool's codes.
    default: return static_cast<int>(error);
  }
}

}  // namespace

bool StdoutIsInteractive() {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode;
  // The NUL device is a character device too, but has no console mode.
  return GetFileType(out) == FILE_TYPE_CHAR && GetConsoleMode(out, &mode);
}

void WriteStdout(const char* data, size_t size) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  while (size > 0) {
    DWORD written = 0;
    if (!WriteFile(out, data, static_cast<DWORD>(std::min(size, kMaxWrite)),
                   &written, nullptr)) {
      Raise<EInOutError>(InOutErrorCode(GetLastError()));
    }
    // A write that takes nothing would repeat forever; it means no room.
    if (written == 0) Raise<EInOutError>(101);
    data += written;
    size -= written;
  }
}

}  // namespace tally
