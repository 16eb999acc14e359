// Fixed texts as strings, the same on every system; see fixed_text.h.
#include "platform/fixed_text.h"

namespace tally {

std::string FixedText(std::string_view utf8) {
  std::string text(utf8.size(), '\0');
  text.resize(FixedTextInto(utf8, text.data(), text.size()));
  return text;
}

}  // namespace tally
