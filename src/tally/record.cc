#include "tally/record.h"

#include "text/byte_scan.h"

namespace tally {

namespace {

// Whether the first blank-separated field of `line` is ch, cv or BL. Returns
// where that field ends, or 0 when it is not one of them.
size_t CountedTagEnd(std::string_view line) {
  size_t begin = line.find_first_not_of(' ');
  // The tag must be followed by a blank: without one there is no room left
  // for a quoted text after it anyway.
  if (begin == std::string_view::npos || line.size() - begin < 3 ||
      line[begin + 2] != ' ') {
    return 0;
  }
  std::string_view tag = line.substr(begin, 2);
  return tag == "ch" || tag == "cv" || tag == "BL" ? begin + 2 : 0;
}

}  // namespace

std::string_view CountedRecordText(std::string_view line) {
  size_t tag_end = CountedTagEnd(line);
  if (tag_end == 0) return {};
  // Nothing before the tag's end is a double quote, so the first field of the
  // quote split holds the tag and the text is the next run of non-quotes.
  const char* end = line.data() + line.size();
  const char* quote = FindQuote(line.data() + tag_end, end);
  if (quote == end) return {};
  const char* text = quote;
  while (text != end && *text == '"') ++text;
  const char* text_end = FindQuote(text, end);
  return std::string_view(text, static_cast<size_t>(text_end - text));
}

}  // namespace tally
