// The stages of the record scan (record_scan.h), written once over what a
// scanner's byte tests give, and built into each scanner's own source file
// with that file's instructions. Everything here has internal linkage, so
// that no function built for one processor is ever linked into another's
// scanner.
//
// A window is as many bytes as a register has bits: 64 bytes, or 32 in
// 32-bit code, which would otherwise do all its bit arithmetic in pairs. A
// scanner's byte tests are a class with static functions, each giving one
// bit per byte of the kWindow bytes at p, bit i for p[i]:
//   Bits LineEnds(const char* p);  // CR or LF; kWindow bytes are readable
//   TextBits Text(const char* p);  // kWindow bytes are readable
// and, where vector compares find the tags faster than a test of each
// line's first bytes (not in plain loops, which test a byte at a time),
//   TagBits Tags(const char* p);   // kWindow + 2 bytes are readable
#ifndef TALLY_TALLY_RECORD_SCAN_STAGES_H_
#define TALLY_TALLY_RECORD_SCAN_STAGES_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "tally/record.h"
#include "tally/record_scan.h"
#include "text/byte_scan.h"

namespace tally {
namespace {

using Bits = std::conditional_t<sizeof(void*) >= 8, uint64_t, uint32_t>;
constexpr unsigned kWindow = 8 * sizeof(Bits);

struct TagBits {
  Bits blanks;  // the blank, 0x20
  Bits tags;    // the first of the three bytes ch, cv or BL and a blank
};

struct TextBits {
  Bits quotes;     // the double quote
  Bits line_ends;  // CR or LF
};
// A counted tag and its blank.
constexpr size_t kTagBytes = 3;

constexpr Bits kOne = 1;

// The index of the lowest set bit; `bits` must not be 0.
inline unsigned LowestBit(Bits bits) {
  if constexpr (sizeof(Bits) == 8) {
    return static_cast<unsigned>(__builtin_ctzll(bits));
  } else {
    return static_cast<unsigned>(__builtin_ctz(bits));
  }
}

// The text stage looks at the window's bytes but its last, so that the top
// bit can stand for "none": the index of the lowest set bit below it, or
// kNone when there is none, found without a branch.
constexpr unsigned kNone = kWindow - 1;
inline unsigned FirstBit(Bits bits) { return LowestBit(bits | kOne << kNone); }

// Bits 0 to n-1, for n up to kNone.
inline Bits LowBits(unsigned n) { return (kOne << n) - 1; }

// Writes `found`, bits for the bytes of the window at begin + base, as
// offsets from `begin` to tags[count] onwards, and returns the new count.
// `tags` has room for four more than are written.
inline size_t WriteOffsets(Bits found, uint32_t base, uint32_t* tags,
                           size_t count) {
  // Most windows hold a tag for every 32 bytes or fewer (a line is some 30
  // bytes, half of them records): those are written without a branch that
  // depends on how many there are. Writing more that way costs more than
  // the rare mispredicted branch of a window that holds more.
  for (unsigned i = 0; i < kWindow / 32; ++i) {
    tags[count] = base + LowestBit(found | kOne << (kWindow - 1));
    count += found != 0;
    found &= found - 1;
  }
  for (; found != 0; found &= found - 1)
    tags[count++] = base + LowestBit(found);
  return count;
}

// Stage one: writes to `tags` the offsets from `begin` of the counted tags
// that open a line in [begin, end), after optional blanks, and returns how
// many. `tags` has room for four more than the piece can hold: offsets are
// written a few at a time whether or not there are as many.
template <class Bytes>
size_t FindTags(const char* begin, const char* end, ScanCarry& carry_out,
                uint32_t* tags) {
  // A copy, kept in registers: the writes to `tags` might otherwise be taken
  // to change it.
  ScanCarry carry = carry_out;
  size_t count = 0;
  for (const char* p = begin; p < end; p += kWindow) {
    const Bits line_ends = Bytes::LineEnds(p);
    const Bits starts = line_ends << 1 | carry.line_start;
    carry.line_start = line_ends >> (kWindow - 1);
    // Inside a long line no tag can begin: the window's bytes are not
    // tested for tags.
    if ((starts | carry.in_blanks) == 0) continue;
    // A line begins after each line end; its opening blanks are the run of
    // blanks that begins there. Adding a run's lowest bit to the run clears
    // it and sets the bit just past it, carrying into the next window when
    // the run reaches past this one.
    const TagBits w = Bytes::Tags(p);
    const Bits opening = starts & w.blanks;
    const Bits partial = w.blanks + opening;
    const Bits sum = partial + carry.in_blanks;
    carry.in_blanks = (partial < opening) | (sum < partial);
    const Bits after_blanks = sum & ~w.blanks;
    Bits found = w.tags & (starts | after_blanks);
    const size_t left = static_cast<size_t>(end - p);
    if (left < kWindow) found &= (kOne << left) - 1;

    count = WriteOffsets(found, static_cast<uint32_t>(p - begin), tags, count);
  }
  carry_out = carry;
  return count;
}

// Whether the bytes at `p` open with ch, cv or BL and a blank, or with a
// blank: four bytes read at once, and compared without a branch.
inline bool IsTagOrBlank(const char* p) {
  uint32_t first;
  __builtin_memcpy(&first, p, sizeof(first));
  // As a number, the first byte in memory is the low one on a little-endian
  // processor, the high one on a big-endian one.
  constexpr bool kLittle = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
  constexpr auto kTag = [](char a, char b) {
    uint32_t bytes = static_cast<uint8_t>(a) | static_cast<uint8_t>(b) << 8 |
                     uint32_t{' '} << 16;
    return kLittle ? bytes : __builtin_bswap32(bytes);
  };
  const uint32_t three = first & (kLittle ? 0x00FFFFFFu : 0xFFFFFF00u);
  const uint32_t one = first & (kLittle ? 0x000000FFu : 0xFF000000u);
  // Added as numbers, not joined with ||, so that no branch is taken.
  return static_cast<int>(three == kTag('c', 'h')) +
             static_cast<int>(three == kTag('c', 'v')) +
             static_cast<int>(three == kTag('B', 'L')) +
             static_cast<int>(one == (kLittle ? 0x20u : 0x20000000u)) !=
         0;
}

// Stage one for byte tests without tag tests: writes to `lines` the offsets
// from `begin` of the lines that begin in [begin, end) with a counted tag or
// a blank, and returns how many. `lines` has room for a line at every byte
// and four more.
template <class Bytes>
size_t FindTaggedLines(const char* begin, const char* end, ScanCarry& carry_out,
                       uint32_t* lines) {
  ScanCarry carry = carry_out;  // in registers, as in FindTags
  size_t count = 0;
  for (const char* p = begin; p < end; p += kWindow) {
    const Bits line_ends = Bytes::LineEnds(p);
    Bits starts = line_ends << 1 | carry.line_start;
    carry.line_start = line_ends >> (kWindow - 1);
    const size_t left = static_cast<size_t>(end - p);
    if (left < kWindow) starts &= (kOne << left) - 1;
    count =
        WriteOffsets(starts, static_cast<uint32_t>(p - begin), lines, count);
  }
  carry_out = carry;
  size_t kept = 0;
  for (size_t i = 0; i < count; ++i) {
    lines[kept] = lines[i];
    kept += IsTagOrBlank(begin + lines[i]);
  }
  return kept;
}

// The text of the line that begins at `line`, when it is a counted record,
// or an empty piece, by the line-by-line search.
inline std::string_view TextOfLine(const char* line, const char* run_end) {
  // Such lines may be long: the line end is looked for as in long spans.
  const char* line_end = FindLineEnd(line, run_end);
  return CountedRecordText(
      std::string_view(line, static_cast<size_t>(line_end - line)));
}

// Stage two: sets texts[0] onwards to the texts of the lines whose tags are
// at begin + tags[i], for those that are counted records, and returns how
// many. With kMayOpenWithBlanks, from stage one without tag tests, a line
// may instead open with blanks at begin + tags[i].
template <class Bytes, bool kMayOpenWithBlanks>
size_t FindQuotedTexts(const char* begin, const uint32_t* tags,
                       size_t tag_count, const char* run_end,
                       std::string_view* texts) {
  size_t count = 0;
  for (size_t i = 0; i < tag_count; ++i) {
    const char* tag = begin + tags[i];
    if (kMayOpenWithBlanks && *tag == ' ') [[unlikely]] {
      // A line that opens with blanks, from stage one without tag tests:
      // the line-by-line search steps over them, and tests the tag.
      texts[count] = TextOfLine(tag, run_end);
      count += texts[count].size() != 0;
      continue;
    }
    const char* from = tag + kTagBytes;
    const TextBits b = Bytes::Text(from);
    // A tag of a last line may be cut short by the run's end, its bytes past
    // the end being the padding: no room then.
    const ptrdiff_t room = run_end - from;
    unsigned limit = FirstBit(b.line_ends);
    if (room < static_cast<ptrdiff_t>(limit)) {
      limit = room < 0 ? 0 : static_cast<unsigned>(room);
    }
    // The text is the first run of non-quotes after the first quote, up to
    // the next quote or the line's end.
    const Bits in_line = LowBits(limit);
    const Bits quotes = b.quotes & in_line;
    const Bits first_quote = quotes & (~quotes + 1);
    const Bits up_to_quote = first_quote | (first_quote - 1);
    const unsigned text = FirstBit(~quotes & in_line & ~up_to_quote);
    const Bits closing = quotes & ~LowBits(text);
    if (closing == 0 && limit == kNone) [[unlikely]] {
      // Neither the text's end nor the line's is in the window.
      texts[count] = TextOfLine(tag, run_end);
      count += texts[count].size() != 0;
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

// Byte tests made of vector compares, from a class `Lanes` of a vector
// type's operations: kBytes, the bytes a vector holds (16 or 32); Load, an
// unaligned load; Is, the lanes that hold a byte; And, Or; and Mask, one bit
// per lane.
template <class Lanes>
struct VectorBytes {
  using Vector = decltype(Lanes::Load(nullptr));

  static Vector LineEnds(Vector b) {
    return Lanes::Or(Lanes::Is(b, '\r'), Lanes::Is(b, '\n'));
  }
  // Where the bytes at p, b0 those of the first vector, begin a counted tag
  // and its blank.
  static Vector Tags(const char* p, Vector b0) {
    const Vector b1 = Lanes::Load(p + 1);
    const Vector first_c = Lanes::And(
        Lanes::Is(b0, 'c'), Lanes::Or(Lanes::Is(b1, 'h'), Lanes::Is(b1, 'v')));
    const Vector first_b = Lanes::And(Lanes::Is(b0, 'B'), Lanes::Is(b1, 'L'));
    return Lanes::And(Lanes::Or(first_c, first_b),
                      Lanes::Is(Lanes::Load(p + 2), ' '));
  }
  static Bits MaskAt(Vector hits, unsigned i) {
    return Bits{Lanes::Mask(hits)} << i;
  }

  static Bits LineEnds(const char* p) {
    Bits bits = 0;
    for (unsigned i = 0; i < kWindow; i += Lanes::kBytes) {
      bits |= MaskAt(LineEnds(Lanes::Load(p + i)), i);
    }
    return bits;
  }

  static TagBits Tags(const char* p) {
    TagBits t = {0, 0};
    for (unsigned i = 0; i < kWindow; i += Lanes::kBytes) {
      const Vector b = Lanes::Load(p + i);
      t.blanks |= MaskAt(Lanes::Is(b, ' '), i);
      t.tags |= MaskAt(Tags(p + i, b), i);
    }
    return t;
  }

  static TextBits Text(const char* p) {
    TextBits t = {0, 0};
    for (unsigned i = 0; i < kWindow; i += Lanes::kBytes) {
      const Vector b = Lanes::Load(p + i);
      t.quotes |= MaskAt(Lanes::Is(b, '"'), i);
      t.line_ends |= MaskAt(LineEnds(b), i);
    }
    return t;
  }
};

// A scanner's find_texts.
template <class Bytes>
size_t FindTexts(const char* begin, const char* end, const char* run_end,
                 ScanCarry& carry, std::string_view* texts) {
  if constexpr (requires { Bytes::Tags(begin); }) {
    uint32_t tags[kMaxPieceTexts + 4];
    size_t tag_count = FindTags<Bytes>(begin, end, carry, tags);
    return FindQuotedTexts<Bytes, false>(begin, tags, tag_count, run_end,
                                         texts);
  } else {
    uint32_t lines[kPieceBytes + 1 + 4];
    size_t line_count = FindTaggedLines<Bytes>(begin, end, carry, lines);
    return FindQuotedTexts<Bytes, true>(begin, lines, line_count, run_end,
                                        texts);
  }
}

}  // namespace
}  // namespace tally

#endif  // TALLY_TALLY_RECORD_SCAN_STAGES_H_
