// The field splitter; see split_fields.h.
#include "text/split_fields.h"

namespace tally {

size_t SplitFields(std::string_view text, char delimiter, TStringList& list) {
  if (text.empty() || delimiter == '\0') return 0;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find(delimiter, begin);
    if (end == std::string_view::npos) end = text.size();
    if (end > begin) list.Add(text.substr(begin, end - begin));
    // Steps over the delimiter; after the last field this passes text.size() and ends the loop: "a
    // b" gives begin 0, 2, then 4.
    begin = end + 1;
  }
  return list.Count();
}

}  // namespace tally
