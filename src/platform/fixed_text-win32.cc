// Fixed texts on Windows: from UTF-8 through UTF-16 into the ANSI code page,
// the character set of the "A" functions through which the tool takes its
// file names and arguments.
#include <windows.h>

#include "platform/fixed_text.h"

namespace tally {

std::string FixedText(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int utf8_size = static_cast<int>(utf8.size());
  int wide_size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), utf8_size, nullptr, 0);
  if (wide_size <= 0) return std::string(utf8);
  std::wstring wide(static_cast<size_t>(wide_size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), utf8_size, wide.data(),
                      wide_size);
  // No flags and no default character: characters the code page lacks get
  // the system's best-fit form or its default character.
  int ansi_size = WideCharToMultiByte(CP_ACP, 0, wide.data(), wide_size,
                                      nullptr, 0, nullptr, nullptr);
  if (ansi_size <= 0) return std::string(utf8);
  std::string ansi(static_cast<size_t>(ansi_size), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), wide_size, ansi.data(), ansi_size,
                      nullptr, nullptr);
  return ansi;
}

}  // namespace tally
