// The process on Windows: the command line from GetCommandLineA, the module
// name from GetModuleFileNameA (whatever the length of its path), and code
// locations as the virtual addresses of the linked image.
// rand_s, which draws from the system's random source, is declared only on
// request, before the C library's headers are first included.
#define _CRT_RAND_S
#include <stdlib.h>
#include <windows.h>

#include "platform/command_line.h"
#include "platform/file_system.h"
#include "platform/process.h"

// The start of the image in memory, wherever the loader placed it.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace tally {

namespace {

// The address at which the image is linked to lie; CMake passes the same
// number to the linker.
constexpr uintptr_t kLinkedImageBase = TALLY_IMAGE_BASE;

// The most bytes a path can take in the ANSI code page: 32,767 characters
// of up to two bytes each.
constexpr size_t kLongestPath = 2 * 32767;

std::vector<std::string>& Arguments() {
  static std::vector<std::string> arguments;
  return arguments;
}

}  // namespace

void InitPlatform(int, char**) {
  // The C runtime's argv is not used: its rules take a backslash before a
  // double quote for an escape, and separate at blank and tab only. Here the
  // command line is split as Windows programs have long split it, which
  // keeps every byte but the grouping double quotes. No byte of a double-byte
  // character (its second byte is 0x40 or above) is a separator or a double
  // quote, so the split is exact on ANSI bytes.
  Arguments() = SplitCommandLine(GetCommandLineA());
  // A batch tool must not stop at a system dialog box asking for a missing
  // disk: the failing open is reported instead.
  SetErrorMode(SEM_FAILCRITICALERRORS);
}

std::string FirstArgument() {
  return Arguments().size() > 1 ? Arguments()[1] : std::string();
}

std::string ModuleName() {
  // A path may hold 32,767 characters: asked for again with a buffer that
  // grows until it fits.
  for (std::string path(MAX_PATH + 1, '\0'); path.size() <= kLongestPath;
       path.resize(2 * path.size())) {
    const DWORD length = GetModuleFileNameA(nullptr, path.data(),
                                            static_cast<DWORD>(path.size()));
    if (length == 0) break;
    if (length < path.size()) {
      return std::string(
          WithoutDirectory(std::string_view(path.data(), length)));
    }
  }
  // The name the program was started by, as the command line gives it.
  if (!Arguments().empty())
    return std::string(WithoutDirectory(Arguments()[0]));
  return "tally.exe";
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
