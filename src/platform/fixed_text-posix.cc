// Fixed texts on POSIX systems, whose text is taken to be UTF-8: unchanged.
#include <algorithm>
#include <cstring>

#include "platform/fixed_text.h"

namespace tally {

size_t FixedTextInto(std::string_view utf8, char* out, size_t room) {
  const size_t size = std::min(utf8.size(), room);
  std::memcpy(out, utf8.data(), size);
  return size;
}

}  // namespace tally
