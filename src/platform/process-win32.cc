// The process on Windows: the command line from GetCommandLineA, the module
// name from GetModuleFileNameW (whatever the length of its path) in the ANSI
// code page, and code locations as the virtual addresses of the linked
// image.
// rand_s, which draws from the system's random source, is declared only on
// request, before the C library's headers are first included.
#define _CRT_RAND_S
#include <stdlib.h>
#include <windows.h>

#include <string_view>

#include "platform/command_line.h"
#include "platform/process.h"

// The start of the image in memory, wherever the loader placed it.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace tally {

namespace {

// The address at which the image is linked to lie; CMake passes the same
// number to the linker.
constexpr uintptr_t kLinkedImageBase = TALLY_IMAGE_BASE;

// The most characters a path can have, and the most bytes they take in the
// ANSI code page, two each at most.
constexpr DWORD kLongestPath = 32767;
constexpr int kLongestAnsiPath = 2 * kLongestPath;

// The command line's arguments, split on first use, inside the run, where a
// lack of memory is reported.
const std::vector<std::string>& Arguments() {
  // The C runtime's argv is not used: its rules take a backslash before a
  // double quote for an escape, and separate at blank and tab only. Here the
  // command line is split as Windows programs have long split it, which
  // keeps every byte but the grouping double quotes. No byte of a double-byte
  // character (its second byte is 0x40 or above) is a separator or a double
  // quote, so the split is exact on ANSI bytes.
  static const std::vector<std::string> arguments =
      SplitCommandLine(GetCommandLineA());
  return arguments;
}

}  // namespace

void InitPlatform(int, char**) {
  // A batch tool must not stop at a system dialog box asking for a missing
  // disk: the failing open is reported instead.
  SetErrorMode(SEM_FAILCRITICALERRORS);
}

std::string FirstArgument() {
  return Arguments().size() > 1 ? Arguments()[1] : std::string();
}

std::string_view ModuleName() {
  // The wide name, converted: the ANSI one is cut short, without an error,
  // where its bytes pass MAX_PATH, and may be cut before a double-byte
  // character. Static, as the report of running out of memory needs it.
  static wchar_t wide[kLongestPath + 1];
  static char ansi[kLongestAnsiPath];
  const DWORD length = GetModuleFileNameW(nullptr, wide, kLongestPath + 1);
  if (length == 0 || length > kLongestPath) return "tally.exe";
  // The directory is cut off before the conversion, which gives the
  // backslash's byte for the yen sign (U+00A5) of a name such as a¥b.exe;
  // a path without a separator is all name (npos + 1 is 0).
  const std::wstring_view path(wide, length);
  const std::wstring_view name = path.substr(path.find_last_of(L"\\:") + 1);
  const int size =
      WideCharToMultiByte(CP_ACP, 0, name.data(), static_cast<int>(name.size()),
                          ansi, kLongestAnsiPath, nullptr, nullptr);
  if (size <= 0) return "tally.exe";
  return std::string_view(ansi, static_cast<size_t>(size));
}

uint32_t CodeOffset(const void* address) {
  if (address == nullptr) return 0;
  // With address space layout randomisation the image may lie elsewhere than
  // linked; its offset within the image plus the linked base is the virtual
  // address that addr2line -e tally.exe looks up.
  uintptr_t offset = reinterpret_cast<uintptr_t>(address) -
                     reinterpret_cast<uintptr_t>(&__ImageBase);
  return static_cast<uint32_t>(kLinkedImageBase + offset);
}

uint64_t RunSeed() {
  unsigned low, high;
  if (rand_s(&low) == 0 && rand_s(&high) == 0) {
    return static_cast<uint64_t>(high) << 32 | low;
  }
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<uint64_t>(now.QuadPart);
}

}  // namespace tally
