// The NUL search on POSIX systems: the C library's memchr, which glibc tunes
// for each processor; see byte_scan.h.
#include <cstring>

#include "text/byte_scan.h"

namespace tally {

const char* FindNul(const char* begin, const char* end) {
  const void* nul = std::memchr(begin, '\0', static_cast<size_t>(end - begin));
  return nul != nullptr ? static_cast<const char*>(nul) : end;
}

}  // namespace tally
