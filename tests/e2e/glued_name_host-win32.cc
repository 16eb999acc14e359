// A Windows program for the end-to-end tests: `glued_name_host NAME TEXT`
// starts the program NAME in the host's own folder with a command line that
// no list of arguments gives, the program's path in double quotes followed
// at once by TEXT, with no blank between. Standard handles are passed on; it
// exits with the program's exit code (126 when it cannot start it).
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <string>

int main() {
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (argv == nullptr || count != 3) return 126;
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = GetModuleFileNameW(nullptr, path.data(), MAX_PATH);
  if (length == 0 || length == MAX_PATH) return 126;
  path.resize(path.rfind(L'\\', length) + 1);
  std::wstring line = L"\"" + path + argv[1] + L"\"" + argv[2];

  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION child;
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      nullptr, &startup, &child)) {
    return 126;
  }
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD status = 126;
  GetExitCodeProcess(child.hProcess, &status);
  return static_cast<int>(status);
}
