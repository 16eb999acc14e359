// Finding a line's tag and quoted text a mask of bytes at a time, without
// splitting the line; see record.h.
#include "tally/record.h"

#include <bit>
#include <cstdint>

#include "text/byte_scan.h"

namespace tally {

namespace {

constexpr uint32_t Tag(char a, char b) {
  return static_cast<uint8_t>(a) | static_cast<uint8_t>(b) << 8 | uint32_t{' '} << 16;
}

// Whether the three bytes at `p` are ch, cv or BL and a blank.
bool IsCountedTag(const char* p) {
  uint32_t tag = static_cast<uint8_t>(p[0]) | static_cast<uint8_t>(p[1]) << 8 |
                 static_cast<uint32_t>(static_cast<uint8_t>(p[2])) << 16;
  return (tag == Tag('c', 'h')) | (tag == Tag('c', 'v')) | (tag == Tag('B', 'L'));
}

// Bits 0 to n-1.
uint64_t LowBits(size_t n) {
  return n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
}

// The first run of non-quotes after the first double quote in [from, end),
// when [from, end) fits in one mask: all of it is bit arithmetic.
std::string_view ShortQuotedText(const char* from, const char* end) {
  size_t size = static_cast<size_t>(end - from);
  uint64_t quotes = QuoteMask(from) & LowBits(size);
  if (quotes == 0) return {};
  uint64_t after_first = ~LowBits(static_cast<size_t>(std::countr_zero(quotes)));
  uint64_t text_bytes = ~quotes & LowBits(size) & after_first;
  if (text_bytes == 0) return {};
  size_t text = static_cast<size_t>(std::countr_zero(text_bytes));
  uint64_t closing = quotes & ~LowBits(text);
  size_t text_end =
      closing == 0 ? size : static_cast<size_t>(std::countr_zero(closing));
  return std::string_view(from + text, text_end - text);
}

// The same for a longer [from, end), with searches.
std::string_view LongQuotedText(const char* from, const char* end) {
  const char* quote = FindQuote(from, end);
  if (quote == end) return {};
  const char* text = quote;
  while (text != end && *text == '"') ++text;
  const char* text_end = FindQuote(text, end);
  return std::string_view(text, static_cast<size_t>(text_end - text));
}

}  // namespace

std::string_view CountedRecordText(std::string_view line) {
  const char* p = line.data();
  const char* end = p + line.size();
  while (p != end && *p == ' ') ++p;
  // The tag must be followed by a blank: without one there is no room left
  // for a quoted text after it anyway.
  if (end - p < 3 || !IsCountedTag(p)) return {};
  // Nothing up to the tag's blank is a double quote, so the first field of
  // the quote split holds the tag and the text is the next run of
  // non-quotes.
  p += 3;
  return end - p <= kMaskBytes ? ShortQuotedText(p, end) : LongQuotedText(p, end);
}

}  // namespace tally
