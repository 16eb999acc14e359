// Finding a line's tag and quoted text without splitting the line; see
// record.h.
#include "tally/count/record.h"

#include "text/byte_scan.h"

namespace tally {

namespace {

// The first run of non-quotes after the first double quote in [from, end).
std::string_view QuotedText(const char* from, const char* end) {
  const char* text = FindByte(from, end, kQuote);
  while (text != end && *text == kQuote) ++text;
  const char* text_end = FindByte(text, end, kQuote);
  return std::string_view(text, static_cast<size_t>(text_end - text));
}

}  // namespace

std::string_view CountedRecordText(std::string_view line) {
  const char* p = line.data();
  const char* end = p + line.size();
  while (p != end && *p == kBlank) ++p;
  // The tag must be followed by a blank: without one there is no room left
  // for a quoted text after it anyway.
  if (end - p < static_cast<ptrdiff_t>(kTagBytes) || !IsCountedTag(p)) {
    return {};
  }
  // Nothing up to the tag's blank is a double quote, so the first field of
  // the quote split holds the tag and the text is the next run of
  // non-quotes.
  return QuotedText(p + kTagBytes, end);
}

}  // namespace tally
