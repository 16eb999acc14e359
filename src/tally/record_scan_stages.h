// The stages of the record scan (record_scan.h), written once over what a
// scanner's byte tests give, and built into each scanner's own source file
// with that file's instructions. Everything here has internal linkage, so
// that no function built for one processor is ever linked into another's
// scanner.
//
// A scanner's byte tests are a class with two static functions:
//   WindowBits Window(const char* p);  // bytes p[0] to p[65] are readable
//   TextBits Text(const char* p);      // bytes p[0] to p[63] are readable
// each giving one bit per byte of the 64 bytes at p, bit i for p[i].
#ifndef TALLY_TALLY_RECORD_SCAN_STAGES_H_
#define TALLY_TALLY_RECORD_SCAN_STAGES_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tally/record.h"
#include "tally/record_scan.h"

namespace tally {
namespace {

struct WindowBits {
  uint64_t line_ends;  // CR or LF
  uint64_t blanks;     // the blank, 0x20
  uint64_t tags;       // the first of the three bytes ch, cv or BL and a blank
};

struct TextBits {
  uint64_t quotes;     // the double quote
  uint64_t line_ends;  // CR or LF
};

constexpr unsigned kWindow = 64;
// A counted tag and its blank.
constexpr size_t kTagBytes = 3;

// The text stage looks at the first 63 bytes of each window, so that the
// top bit can stand for "none": the index of the lowest set bit below it,
// or 63 when there is none, found without a branch.
constexpr unsigned kNone = 63;
inline unsigned FirstBit(uint64_t bits) {
  return static_cast<unsigned>(__builtin_ctzll(bits | uint64_t{1} << kNone));
}

// Bits 0 to n-1, for n up to 63.
inline uint64_t LowBits(unsigned n) { return (uint64_t{1} << n) - 1; }

// Stage one: writes to `tags` the offsets from `begin` of the counted tags
// that open a line in [begin, end), after optional blanks, and returns how
// many. `tags` has room for four more than the piece can hold: offsets are
// written four at a time whether or not there are four.
template <class Bytes>
size_t FindTags(const char* begin, const char* end, ScanCarry& carry,
                uint32_t* tags) {
  size_t count = 0;
  for (const char* p = begin; p < end; p += kWindow) {
    const WindowBits w = Bytes::Window(p);
    // A line begins after each line end; its opening blanks are the run of
    // blanks that begins there. Adding a run's lowest bit to the run clears
    // it and sets the bit just past it, carrying into the next window when
    // the run reaches past this one.
    const uint64_t starts = w.line_ends << 1 | carry.line_start;
    carry.line_start = w.line_ends >> 63;
    const uint64_t opening = starts & w.blanks;
    const uint64_t partial = w.blanks + opening;
    const uint64_t sum = partial + carry.in_blanks;
    carry.in_blanks = (partial < opening) | (sum < partial);
    const uint64_t after_blanks = sum & ~w.blanks;
    uint64_t found = w.tags & (starts | after_blanks);
    const size_t left = static_cast<size_t>(end - p);
    if (left < kWindow) found &= (uint64_t{1} << left) - 1;

    const uint32_t base = static_cast<uint32_t>(p - begin);
    // Most windows hold four tags or fewer: those are written without a
    // branch that depends on how many there are.
    for (int i = 0; i < 4; ++i) {
      tags[count] = base + static_cast<uint32_t>(__builtin_ctzll(found | uint64_t{1} << 63));
      count += found != 0;
      found &= found - 1;
    }
    for (; found != 0; found &= found - 1) {
      tags[count++] = base + static_cast<uint32_t>(__builtin_ctzll(found));
    }
  }
  return count;
}

// The end of the line that goes on past the first kNone bytes at `from`:
// its first CR or LF from there on, or `run_end`.
template <class Bytes>
const char* LineEndAfterWindow(const char* from, const char* run_end) {
  for (const char* p = from + kNone; p < run_end; p += kWindow) {
    uint64_t ends = Bytes::Text(p).line_ends;
    if (ends != 0) {
      const char* end = p + __builtin_ctzll(ends);
      return end < run_end ? end : run_end;
    }
  }
  return run_end;
}

// Stage two: sets texts[0] onwards to the texts of the lines whose tags are
// at begin + tags[i], for those that are counted records, and returns how
// many.
template <class Bytes>
size_t FindQuotedTexts(const char* begin, const uint32_t* tags,
                       size_t tag_count, const char* run_end,
                       std::string_view* texts) {
  size_t count = 0;
  for (size_t i = 0; i < tag_count; ++i) {
    const char* tag = begin + tags[i];
    const char* from = tag + kTagBytes;
    const TextBits b = Bytes::Text(from);
    const size_t room = static_cast<size_t>(run_end - from);
    unsigned limit = FirstBit(b.line_ends);
    if (room < limit) limit = static_cast<unsigned>(room);
    // The text is the first run of non-quotes after the first quote, up to
    // the next quote or the line's end.
    const uint64_t in_line = LowBits(limit);
    const uint64_t quotes = b.quotes & in_line;
    const uint64_t first_quote = quotes & (~quotes + 1);
    const uint64_t up_to_quote = first_quote | (first_quote - 1);
    const unsigned text = FirstBit(~quotes & in_line & ~up_to_quote);
    const uint64_t closing = quotes & ~LowBits(text);
    if (closing == 0 && limit == kNone) [[unlikely]] {
      // Neither the text's end nor the line's is in the window.
      const char* line_end = LineEndAfterWindow<Bytes>(from, run_end);
      texts[count] = CountedRecordText(
          std::string_view(tag, static_cast<size_t>(line_end - tag)));
      count += !texts[count].empty();
      continue;
    }
    unsigned text_end = FirstBit(closing);
    if (limit < text_end) text_end = limit;
    const size_t size = text < text_end ? text_end - text : 0;
    texts[count] = std::string_view(from + text, size);
    count += size != 0;
  }
  return count;
}

// A scanner's find_texts.
template <class Bytes>
size_t FindTexts(const char* begin, const char* end, const char* run_end,
                 ScanCarry& carry, std::string_view* texts) {
  uint32_t tags[kMaxPieceTexts + 4];
  size_t tag_count = FindTags<Bytes>(begin, end, carry, tags);
  return FindQuotedTexts<Bytes>(begin, tags, tag_count, run_end, texts);
}

}  // namespace
}  // namespace tally

#endif  // TALLY_TALLY_RECORD_SCAN_STAGES_H_
