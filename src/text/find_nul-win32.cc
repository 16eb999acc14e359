// The NUL search on Windows: the tool's own, as the C library's memchr
// looks at one byte at a time; see byte_scan.h.
#include "text/byte_scan.h"

namespace tally {

const char* FindNul(const char* begin, const char* end) {
  return FindByte(begin, end, '\0');
}

}  // namespace tally
