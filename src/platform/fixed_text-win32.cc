// Fixed texts on Windows: from UTF-8 through UTF-16 into the ANSI code page,
// the character set of the "A" functions through which the tool takes its
// file names and arguments.
#include <windows.h>

#include <algorithm>
#include <cassert>

#include "platform/fixed_text.h"

namespace tally {

size_t FixedTextInto(std::string_view utf8, char* out, size_t room) {
  assert(utf8.size() <= kMaxFixedTextBytes);
  if (utf8.empty() || room == 0) return 0;
  // A UTF-8 text has no more UTF-16 units than bytes.
  wchar_t wide[kMaxFixedTextBytes];
  const int wide_size = MultiByteToWideChar(
      CP_UTF8, 0, utf8.data(),
      static_cast<int>(std::min(utf8.size(), kMaxFixedTextBytes)), wide,
      static_cast<int>(kMaxFixedTextBytes));
  // No flags and no default character: characters the code page lacks get
  // the system's best-fit form or its default character.
  const int size = wide_size > 0 ? WideCharToMultiByte(
                                       CP_ACP, 0, wide, wide_size, out,
                                       static_cast<int>(room), nullptr, nullptr)
                                 : 0;
  if (size > 0) return static_cast<size_t>(size);
  // Where the system cannot convert, the UTF-8 bytes are better than none.
  const size_t copied = std::min(utf8.size(), room);
  std::copy_n(utf8.data(), copied, out);
  return copied;
}

}  // namespace tally
