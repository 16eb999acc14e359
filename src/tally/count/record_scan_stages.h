// The stages of the record scan (record_scan.h), written once over what a
// scanner's byte tests give, and built into each scanner's own source file
// inside its instruction region (platform/instruction_set.h). The header
// includes nothing, so that no inline function of another header is built
// for a scanner's instructions: it fails to compile unless its dependencies
// come first and the region is open. Everything here has internal linkage,
// so that no function built for one processor is linked into another's
// scanner.
//
// A scanner's byte tests are a class with static functions, each giving one
// bit per byte of the kWindow bytes at p, bit i for p[i]:
//   Bits LineEnds(const char* p);  // CR or LF; kWindow bytes are readable
//   TextBits QuotesAndLineEnds(const char* p);  // kWindow bytes are readable
// and, where vector compares find the tags faster than a test of each
// line's first bytes (not in plain loops, which test a byte at a time),
//   TagBits BlanksAndTags(const char* p);  // kWindow + kTagSize bytes are
//   readable
// and one to call before code built for other instructions runs:
//   void EndVectorState();
#ifndef TALLY_TALLY_COUNT_RECORD_SCAN_STAGES_H_
#define TALLY_TALLY_COUNT_RECORD_SCAN_STAGES_H_

#if !defined(TALLY_INSTRUCTION_REGION)
#error \
    "tally/count/record_scan_stages.h belongs inside a scanner's instruction region"
#endif
#if !defined(TALLY_TALLY_COUNT_RECORD_H_) ||           \
    !defined(TALLY_TALLY_COUNT_RECORD_SCAN_H_) ||      \
    !defined(TALLY_TALLY_COUNT_RECORD_SCAN_BITS_H_) || \
    !defined(TALLY_TEXT_BYTE_SCAN_H_) || !defined(assert)
#error "tally/count/record_scan_stages.h comes after the headers it needs"
#endif

namespace tally {
namespace {

struct TagBits {
  Bits blanks;  // kBlank
  Bits tags;    // the first byte of a counted tag and its blank
};

struct TextBits {
  Bits quotes;     // the double quote
  Bits line_ends;  // CR or LF
};

static_assert(kPieceStep % kWindow == 0, "a piece is whole windows");
// What the stages read past the run's end (record_scan.cc holds it to the
// line reader's padding): the tag tests of a window that begins before it,
// and the text tests of the window after a tag that begins before it.
static_assert(kWindow + kTagSize - 1 <= kScanReadsPastRun);
static_assert(kTagBytes - 1 + kWindow <= kScanReadsPastRun);

// WriteOffsets writes its first offsets without a branch, each to the slot
// at the count, which moves on only past an offset found: it writes at most
// this many slots past the last offset.
constexpr size_t kOffsetOverrun = 1;

// Writes `found`, bits for the bytes of the window at begin + base, as
// offsets from `begin` to offsets[count] onwards, and returns the new count;
// the first kBranchless without a branch that depends on how many there are.
// `offsets` has room for kOffsetOverrun more than are written.
template <unsigned kBranchless = kWindow / 32>
size_t WriteOffsets(Bits found, uint32_t base, uint32_t* offsets,
                    size_t count) {
  // Most windows hold a tag for every 32 bytes or fewer (a line is some 30
  // bytes, half of them records), and so kWindow / 32 of them at most.
  // Writing more that way costs more than the rare mispredicted branch of a
  // window that holds more.
  for (unsigned i = 0; i < kBranchless; ++i) {
    offsets[count] = base + LowestSetBitOrTop(found);
    count += found != 0;
    found = ClearLowestBit(found);
  }
  for (; found != 0; found = ClearLowestBit(found))
    offsets[count++] = base + LowestSetBit(found);
  return count;
}

// Stage one: writes to `tags` the offsets from `begin` of the counted tags
// that open a line in [begin, end), after optional blanks, and returns how
// many (at most kMaxPieceTags). `tags` has room for kMaxPieceTags +
// kOffsetOverrun.
template <class Bytes>
size_t FindTags(const char* begin, const char* end, ScanCarry& carry_out,
                uint32_t* tags) {
  // A copy, kept in registers: the writes to `tags` might otherwise be taken
  // to change it.
  ScanCarry carry = carry_out;
  size_t count = 0;
  for (const char* p = begin; p < end; p += kWindow) {
    const Bits line_ends = Bytes::LineEnds(p);
    const Bits starts = LineStarts<Bits>(line_ends, carry.line_start);
    carry.line_start = LineStartCarry(line_ends);
    // Inside a long line no tag can begin: the window's bytes are not
    // tested for tags.
    if ((starts | carry.in_blanks) == 0) continue;
    const TagBits w = Bytes::BlanksAndTags(p);
    const OpeningTags<Bits> opening =
        TagsOpeningLines<Bits>(starts, w.blanks, w.tags, carry.in_blanks);
    carry.in_blanks = opening.in_blanks;
    Bits found = opening.tags;
    const size_t left = static_cast<size_t>(end - p);
    if (left < kWindow) found &= BitsBelow<Bits>(static_cast<unsigned>(left));

    count = WriteOffsets(found, static_cast<uint32_t>(p - begin), tags, count);
  }
  carry_out = carry;
  assert(count <= kMaxPieceTags);
  return count;
}

// Whether the line at `p` opens with a counted tag and its blank, or with a
// blank.
inline bool IsTagOrBlank(const char* p) {
  return *p == kBlank || IsCountedTag(p);
}

// Stage one for byte tests without tag tests: writes to `lines` the offsets
// from `begin` of the lines that begin in [begin, end) with a counted tag or
// a blank, and returns how many. `lines` has room for kPieceBytes +
// kOffsetOverrun.
template <class Bytes>
size_t FindTaggedLines(const char* begin, const char* end, ScanCarry& carry_out,
                       uint32_t* lines) {
  ScanCarry carry = carry_out;  // in registers, as in FindTags
  size_t count = 0;
  for (const char* p = begin; p < end; p += kWindow) {
    const Bits line_ends = Bytes::LineEnds(p);
    Bits starts = LineStarts<Bits>(line_ends, carry.line_start);
    carry.line_start = LineStartCarry(line_ends);
    const size_t left = static_cast<size_t>(end - p);
    if (left < kWindow) starts &= BitsBelow<Bits>(static_cast<unsigned>(left));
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
template <class Bytes>
std::string_view TextOfLine(const char* line, const char* run_end) {
  Bytes::EndVectorState();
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
    if (kMayOpenWithBlanks && *tag == kBlank) [[unlikely]] {
      // A line that opens with blanks, from stage one without tag tests:
      // the line-by-line search steps over them, and tests the tag.
      texts[count] = TextOfLine<Bytes>(tag, run_end);
      count += texts[count].size() != 0;
      continue;
    }
    const char* from = tag + kTagBytes;
    const TextBits b = Bytes::QuotesAndLineEnds(from);
    // A tag of a last line may be cut short by the run's end, its bytes past
    // the end being the padding: no room then.
    const TextSpan span =
        QuotedTextSpan<Bits>(b.quotes, b.line_ends, run_end - from);
    if (span.beyond_window) [[unlikely]] {
      texts[count] = TextOfLine<Bytes>(tag, run_end);
      count += texts[count].size() != 0;
      continue;
    }
    texts[count] = std::string_view(from + span.begin, span.size);
    count += span.size != 0;
  }
  assert(count <= kMaxPieceTexts);
  Bytes::EndVectorState();
  return count;
}

// Byte tests made of vector compares, from a class `Lanes` of a vector
// type's operations: kBytes, the bytes a vector holds (16, 32 or 64); Load,
// an unaligned load; Is, the lanes that hold a byte, as a vector or as a
// mask; And, Or of those; Mask, one bit per lane; and EndVectorState.
template <class Lanes>
struct VectorBytes {
  using Vector = decltype(Lanes::Load(nullptr));
  // What a compare gives: a vector of lanes, or a mask of one bit a lane.
  using Hits = decltype(Lanes::Is(Vector{}, ' '));

  static Hits LineEndLanes(Vector b) {
    return Lanes::Or(Lanes::Is(b, '\r'), Lanes::Is(b, '\n'));
  }
  // The lanes where the bytes at p, b0 those of the first vector, begin a
  // counted tag and its blank: each tag's two bytes, then the blank.
  static Hits TagLanes(const char* p, Vector b0) {
    static_assert(kTagSize == 2, "a tag is two vectors' bytes");
    return Lanes::And(TagLanesFrom<0>(b0, Lanes::Load(p + 1)),
                      Lanes::Is(Lanes::Load(p + kTagSize), kBlank));
  }
  // The lanes where the bytes of b0, and of b1 after them, are a tag of
  // kCountedTags[kTag] onwards: each tag's bytes are constants of the code.
  template <size_t kTag>
  static Hits TagLanesFrom(Vector b0, Vector b1) {
    constexpr std::string_view kThisTag = kCountedTags[kTag];
    const Hits hits =
        Lanes::And(Lanes::Is(b0, kThisTag[0]), Lanes::Is(b1, kThisTag[1]));
    if constexpr (kTag + 1 < std::size(kCountedTags)) {
      return Lanes::Or(hits, TagLanesFrom<kTag + 1>(b0, b1));
    } else {
      return hits;
    }
  }
  static Bits MaskAt(Hits hits, unsigned i) {
    return Bits{Lanes::Mask(hits)} << i;
  }

  // Calls `test(q, b, i)` for each vector b of the kWindow bytes at p,
  // loaded from q = p + i.
  template <class Test>
  static void ForEachVector(const char* p, Test test) {
    for (unsigned i = 0; i < kWindow; i += Lanes::kBytes) {
      test(p + i, Lanes::Load(p + i), i);
    }
  }

  static void EndVectorState() { Lanes::EndVectorState(); }

  static Bits LineEnds(const char* p) {
    Bits bits = 0;
    ForEachVector(p, [&bits](const char*, Vector b, unsigned i) {
      bits |= MaskAt(LineEndLanes(b), i);
    });
    return bits;
  }

  static TagBits BlanksAndTags(const char* p) {
    TagBits t = {0, 0};
    ForEachVector(p, [&t](const char* q, Vector b, unsigned i) {
      t.blanks |= MaskAt(Lanes::Is(b, kBlank), i);
      t.tags |= MaskAt(TagLanes(q, b), i);
    });
    return t;
  }

  static Bits Quotes(const char* p) {
    Bits bits = 0;
    ForEachVector(p, [&bits](const char*, Vector b, unsigned i) {
      bits |= MaskAt(Lanes::Is(b, '"'), i);
    });
    return bits;
  }

  static TextBits QuotesAndLineEnds(const char* p) {
    TextBits t = {0, 0};
    ForEachVector(p, [&t](const char*, Vector b, unsigned i) {
      t.quotes |= MaskAt(Lanes::Is(b, '"'), i);
      t.line_ends |= MaskAt(LineEndLanes(b), i);
    });
    return t;
  }
};

// What every find_texts takes for granted of its arguments.
inline void AssertPiece(const char* begin, const char* end, const char* run_end,
                        const ScanCarry& carry) {
  assert(begin < end && end <= run_end);
  assert(static_cast<size_t>(end - begin) <= kPieceBytes);
  assert(end == run_end || static_cast<size_t>(end - begin) % kPieceStep == 0);
  assert(carry.line_start <= 1 && carry.in_blanks <= 1 &&
         !(carry.line_start && carry.in_blanks));
  static_cast<void>(begin), static_cast<void>(end), static_cast<void>(run_end),
      static_cast<void>(carry);
}

// Stages one and two in one pass over the piece's windows, for byte tests
// that give a window's quotes too (Bytes::Quotes, as BlanksAndTags reads
// them): each window's opening tags, from which TextsOfWindow finds where
// the texts begin and end, written out as offsets without a branch on how
// many. A record whose line runs past the piece is finished by the
// line-by-line search, so that a piece's texts are whole when it ends. A
// scanner's find_texts, whose contract record_scan.h states.
template <class Bytes>
size_t FindTextsInOnePass(const char* begin, const char* end,
                          const char* run_end, ScanCarry& carry_out,
                          std::string_view* texts) {
  AssertPiece(begin, end, run_end, carry_out);
  ScanCarry carry = carry_out;  // in registers, as in FindTags
  TextCarry<Bits> in;
  // Where each text begins and ends, in turn: texts never meet, and a text
  // ends neither where it nor the next begins. A piece has fewer texts than
  // kMaxPieceTexts, which counts 4 bytes a line, as a record takes 6.
  uint32_t bounds[2 * kMaxPieceTexts + kOffsetOverrun];
  size_t bound_count = 0;
  for (const char* p = begin; p < end; p += kWindow) {
    Bits line_ends = Bytes::LineEnds(p);
    const Bits starts = LineStarts<Bits>(line_ends, carry.line_start);
    carry.line_start = LineStartCarry(line_ends);
    const bool may_open = (starts | carry.in_blanks) != 0;
    // Inside a line that is no record, or whose text is found, nothing is
    // left to look for.
    if (!may_open && (in.before_quote | in.in_quotes | in.in_text) == 0) {
      continue;
    }
    Bits opening = 0;
    if (may_open) {
      const TagBits w = Bytes::BlanksAndTags(p);
      const OpeningTags<Bits> o =
          TagsOpeningLines<Bits>(starts, w.blanks, w.tags, carry.in_blanks);
      carry.in_blanks = o.in_blanks;
      opening = o.tags;
    }
    Bits quotes = Bytes::Quotes(p);
    const size_t left = static_cast<size_t>(end - p);
    if (left < kWindow) {
      // Only the run's last piece ends inside a window: the bytes past the
      // run are none of its, and its end ends its last line.
      const Bits in_run = BitsBelow<Bits>(static_cast<unsigned>(left));
      opening &= in_run;
      quotes &= in_run;
      line_ends = (line_ends & in_run) | Bits{1} << left;
    }

    const WindowTexts<Bits> found =
        TextsOfWindow(opening, quotes, line_ends, in);
    in = found.carry;
    // A window holds some 2 begins and ends (a record every 58 bytes on
    // W1); 4 without a branch found W1's texts in 40.7 ms, 3 in 47.3, 5 in
    // 42.4, 2 in 61 (tally_stage_times).
    bound_count =
        WriteOffsets<4>(found.begins | found.ends,
                        static_cast<uint32_t>(p - begin), bounds, bound_count);
  }
  carry_out = carry;
  size_t count = 0;
  for (; 2 * count + 1 < bound_count; ++count) {
    texts[count] = std::string_view(begin + bounds[2 * count],
                                    bounds[2 * count + 1] - bounds[2 * count]);
  }
  if ((in.before_quote | in.in_quotes | in.in_text) != 0) {
    // The record began in the piece's last line: a begin without its end is
    // left out, and the search finds the text whole.
    const char* last_line = AfterLastLineEnd(begin, end);
    texts[count] =
        TextOfLine<Bytes>(last_line != nullptr ? last_line : begin, run_end);
    count += texts[count].size() != 0;
  }
  assert(count <= kMaxPieceTexts);
  Bytes::EndVectorState();
  return count;
}

// Stages one and two, each a loop over the piece: a scanner's find_texts,
// whose contract record_scan.h states.
template <class Bytes>
size_t FindTexts(const char* begin, const char* end, const char* run_end,
                 ScanCarry& carry, std::string_view* texts) {
  AssertPiece(begin, end, run_end, carry);
  if constexpr (requires { Bytes::BlanksAndTags(begin); }) {
    uint32_t tags[kMaxPieceTags + kOffsetOverrun];
    size_t tag_count = FindTags<Bytes>(begin, end, carry, tags);
    return FindQuotedTexts<Bytes, false>(begin, tags, tag_count, run_end,
                                         texts);
  } else {
    uint32_t lines[kPieceBytes + kOffsetOverrun];
    size_t line_count = FindTaggedLines<Bytes>(begin, end, carry, lines);
    return FindQuotedTexts<Bytes, true>(begin, lines, line_count, run_end,
                                        texts);
  }
}

}  // namespace
}  // namespace tally

#endif  // TALLY_TALLY_COUNT_RECORD_SCAN_STAGES_H_
