// Fixed texts on POSIX systems, whose text is taken to be UTF-8: unchanged.
#include "platform/fixed_text.h"

namespace tally {

std::string FixedText(std::string_view utf8) { return std::string(utf8); }

}  // namespace tally
