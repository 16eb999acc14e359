// A Windows program for the end-to-end tests: runs the command line that
// follows its own name with standard output the writing end of a pipe in
// no-wait mode (PIPE_NOWAIT), which only a Windows program can make. It
// reads that pipe a little at a time with a pause between, so that the
// writer finds it full again and again, passes what it reads on to its own
// standard output, and exits with the program's exit code (126 when it
// cannot start it).
#include <windows.h>

namespace {

constexpr DWORD kReadBytes = 4096;

// The command line without its first argument, the host's own name.
char* CommandAfterHostName(char* line) {
  if (*line == '"') {
    ++line;
    while (*line != '\0' && *line != '"') ++line;
    if (*line == '"') ++line;
  } else {
    while (*line != '\0' && *line != ' ' && *line != '\t') ++line;
  }
  while (*line == ' ' || *line == '\t') ++line;
  return line;
}

bool WriteAll(HANDLE out, const char* data, DWORD size) {
  while (size > 0) {
    DWORD written = 0;
    if (!WriteFile(out, data, size, &written, nullptr) || written == 0) {
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

}  // namespace

int main() {
  SECURITY_ATTRIBUTES inherited = {sizeof(inherited), nullptr, TRUE};
  HANDLE read_end;
  HANDLE write_end;
  if (!CreatePipe(&read_end, &write_end, &inherited, kReadBytes)) return 126;
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
  if (!SetNamedPipeHandleState(write_end, &mode, nullptr, nullptr)) return 126;

  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = write_end;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION child;
  if (!CreateProcessA(nullptr, CommandAfterHostName(GetCommandLineA()), nullptr,
                      nullptr, TRUE, 0, nullptr, nullptr, &startup, &child)) {
    return 126;
  }
  // Only the program holds the writing end now: its exit ends the pipe.
  CloseHandle(write_end);

  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  char buffer[kReadBytes];
  DWORD got;
  while (ReadFile(read_end, buffer, sizeof(buffer), &got, nullptr) && got > 0) {
    if (!WriteAll(out, buffer, got)) break;
    Sleep(1);
  }
  CloseHandle(read_end);
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD status = 126;
  GetExitCodeProcess(child.hProcess, &status);
  return static_cast<int>(status);
}
