// Lower-casing of byte strings, A to Z only; see byte_string.h.
#include "platform/byte_string.h"

namespace tally {

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
  return lower;
}

}  // namespace tally
