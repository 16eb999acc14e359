// Byte strings are std::string (owning) and std::string_view (a piece of
// another string). They are plain counted bytes: nothing here knows of
// character sets, and equality is byte for byte.
#ifndef TALLY_PLATFORM_BYTE_STRING_H_
#define TALLY_PLATFORM_BYTE_STRING_H_

#include <string>
#include <string_view>

namespace tally {

// `text` with each byte from A to Z raised to its lower-case letter and every
// other byte unchanged.
std::string LowerCase(std::string_view text);

}  // namespace tally

#endif  // TALLY_PLATFORM_BYTE_STRING_H_
