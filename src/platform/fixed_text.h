// The tool's fixed texts (its messages and the words of the error report)
// are kept in UTF-8 in the source. The system shows text in a character set
// of its own, in which the file names and keys that a message quotes already
// are, as they are bytes taken from the system. FixedText brings a fixed text
// into that set; it is applied to the fixed parts only, never to a whole
// message, so that the quoted bytes pass unchanged.
#ifndef TALLY_PLATFORM_FIXED_TEXT_H_
#define TALLY_PLATFORM_FIXED_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/outside_instruction_region.h"

namespace tally {

// The most bytes of a fixed text, in UTF-8 and in the system's set.
inline constexpr size_t kMaxFixedTextBytes = 128;

// Writes `utf8`, at most kMaxFixedTextBytes, in the system's character set
// to `out` and returns how many bytes it wrote. `room`, the bytes `out` has,
// must hold them: as many as `utf8` has always do, as no character takes
// more bytes in the system's set than in UTF-8 (a character of the ASCII
// range keeps its byte, and every other takes two bytes or more in UTF-8 and
// at most two in a double-byte code page). Characters that set cannot show
// get the closest form the system's conversion gives; the conversion never
// fails, and needs no memory from the heap, so that even the report of
// running out of memory can be written. One source file per system
// implements it.
size_t FixedTextInto(std::string_view utf8, char* out, size_t room);

// `utf8`, at most kMaxFixedTextBytes, in the system's character set.
std::string FixedText(std::string_view utf8);

// A fixed text in the system's character set, held in the object itself: for
// the texts that the report of running out of memory needs.
class StaticFixedText {
 public:
  explicit StaticFixedText(std::string_view utf8)
      : size_(FixedTextInto(utf8, bytes_, sizeof(bytes_))) {}
  std::string_view view() const { return {bytes_, size_}; }

 private:
  char bytes_[kMaxFixedTextBytes];
  size_t size_;
};

}  // namespace tally

#endif  // TALLY_PLATFORM_FIXED_TEXT_H_
