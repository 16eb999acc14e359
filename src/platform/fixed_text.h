// The tool's fixed texts (its messages and the words of the error report)
// are kept in UTF-8 in the source. The system shows text in a character set
// of its own, in which the file names and keys that a message quotes already
// are, as they are bytes taken from the system. FixedText brings a fixed text
// into that set; it is applied to the fixed parts only, never to a whole
// message, so that the quoted bytes pass unchanged.
#ifndef TALLY_PLATFORM_FIXED_TEXT_H_
#define TALLY_PLATFORM_FIXED_TEXT_H_

#include <string>
#include <string_view>

namespace tally {

// `utf8` in the system's character set. Characters that set cannot show get
// the closest form the system's conversion gives; the conversion never
// fails. One source file per system implements it.
std::string FixedText(std::string_view utf8);

}  // namespace tally

#endif  // TALLY_PLATFORM_FIXED_TEXT_H_
