// The record scan (record_scan.h), written once over what a scanner's byte
// tests give, and built into each scanner's own source file inside its
// instruction region (platform/instruction_set.h). The header includes
// nothing, so that no inline function of another header is built for a
// scanner's instructions: it fails to compile unless its dependencies come
// first and the region is open. Everything here has internal linkage, so
// that no function built for one processor is linked into another's
// scanner.
//
// A scanner's byte tests are a class, made once for each piece's scan, that
// satisfies ByteTests below.
#ifndef TALLY_TALLY_COUNT_RECORD_SCAN_PASS_H_
#define TALLY_TALLY_COUNT_RECORD_SCAN_PASS_H_

#if !defined(TALLY_INSTRUCTION_REGION)
#error \
    "tally/count/record_scan_pass.h belongs inside a scanner's instruction region"
#endif
#if !defined(TALLY_TALLY_COUNT_RECORD_H_) ||           \
    !defined(TALLY_TALLY_COUNT_RECORD_SCAN_H_) ||      \
    !defined(TALLY_TALLY_COUNT_RECORD_SCAN_BITS_H_) || \
    !defined(TALLY_TEXT_BYTE_SCAN_H_) || !defined(assert)
#error "tally/count/record_scan_pass.h comes after the headers it needs"
#endif

namespace tally {
namespace {

struct TagBits {
  Bits blanks;  // kBlank
  Bits tags;    // the first byte of a counted tag and its blank
};

// Byte tests that write a window's offsets with one store, in 16 bits each:
// the offsets of `found`'s bits, each added to `base`, from `to` onwards,
// which has room for PieceTexts::kBoundsOverrun of them.
template <class Bytes>
concept CompressesOffsets = requires(const Bytes& bytes, uint16_t* to) {
  bytes.CompressOffsets(Bits{}, uint32_t{}, to);
};

// Byte tests whose offsets are written one at a time, in 32 bits each.
template <class Bytes>
concept WritesOffsetsEach =
    // Whether the region has instructions that count a word's set bits and
    // its trailing zeros,
    std::same_as<decltype(Bytes::kBitInstructions), const bool> &&
    // and where it has, a word's trailing zeros, its width for a word of none.
    (!Bytes::kBitInstructions || requires(Bits bits) {
      { Bytes::LowestSetBitOrWidth(bits) } -> std::same_as<unsigned>;
    });

// The offsets of a window as the scanner writes them.
template <class Bytes>
using OffsetOf =
    std::conditional_t<CompressesOffsets<Bytes>, uint16_t, uint32_t>;

// Byte tests that also make a piece's texts from its offsets, several at a
// time, as MakeTexts below does: they may write up to kTextsOverrun texts
// past the last and read the offsets of as many.
template <class Bytes>
concept MakesTexts = requires(const char* begin, const uint16_t* bounds,
                              std::string_view* texts) {
  { Bytes::MakeTexts(begin, bounds, size_t{}, texts) } -> std::same_as<size_t>;
};

// A scanner's byte tests: each test gives one bit per byte of the kWindow
// bytes at p, bit i for p[i].
template <class Bytes>
concept ByteTests = requires(const Bytes& bytes, const char* p) {
  // CR or LF; kWindow bytes at p are readable.
  { bytes.LineEnds(p) } -> std::same_as<Bits>;
  // The double quote; likewise.
  { bytes.Quotes(p) } -> std::same_as<Bits>;
  // The blanks, and the first byte of each counted tag and its blank;
  // kWindow + kTagSize bytes at p are readable.
  { bytes.BlanksAndTags(p) } -> std::same_as<TagBits>;
  // Called before code built for other instructions runs.
  Bytes::EndVectorState();
}
&&(CompressesOffsets<Bytes> || WritesOffsetsEach<Bytes>);

// How many texts past the last one MakesTexts may write.
constexpr size_t kTextsOverrun = 3;
// A piece's texts are at most one every 6 bytes, and one more for the record
// its last line begins, far fewer than kMaxPieceTexts, which counts 4 bytes a
// line: the overrun stays inside the texts and their offsets.
static_assert(kPieceBytes / 6 + 1 + kTextsOverrun <= kMaxPieceTexts);

static_assert(kPieceStep % kWindow == 0, "a piece is whole windows");
// What the scan reads past the run's end (record_scan.cc holds it to the
// line reader's padding): the tag tests of a window that begins before it.
static_assert(kWindow + kTagSize - 1 <= kScanReadsPastRun);

// WriteOffsets writes this many offsets of a window without a branch,
// whether or not there are that many, each to a slot of its own where the
// processor counts bits at once: it writes at most this many slots past the
// last offset. A window holds some 2 begins and ends (a record every 58
// bytes on W1).
constexpr size_t kOffsetOverrun = 4;
static_assert(kOffsetOverrun <= PieceTexts::kBoundsOverrun);

template <class Bytes>
OffsetOf<Bytes>* OffsetsIn(PieceTexts& out) {
  if constexpr (CompressesOffsets<Bytes>) {
    return out.bounds.narrow;
  } else {
    return out.bounds.wide;
  }
}

// Writes `found`, bits for the bytes of the window at begin + base, as
// offsets from `begin` to `to` onwards, and returns the end of those it
// wrote. Where the region compresses (`Bytes::CompressOffsets`), one store
// writes them all. Elsewhere the first kOffsetOverrun are written without
// a branch that depends on how many there are: where the region has an
// instruction for each (POPCNT, TZCNT: `Bytes::kBitInstructions`), the end
// moves on once, by how many there are, so that no write waits for the one
// before; elsewhere each write moves it on by 0 or 1. `to` has room for
// PieceTexts::kBoundsOverrun more than are written.
template <class Bytes, class Offset>
Offset* WriteOffsets(const Bytes& bytes, Bits found, uint32_t base,
                     Offset* to) {
  if constexpr (CompressesOffsets<Bytes>) {
    bytes.CompressOffsets(found, base, to);
    return to + SetBitCount(found);
  } else if constexpr (Bytes::kBitInstructions) {
    const unsigned found_count = SetBitCount(found);
    for (size_t i = 0; i < kOffsetOverrun; ++i) {
      to[i] = base + Bytes::LowestSetBitOrWidth(found);
      found = ClearLowestBit(found);
    }
    if (found_count <= kOffsetOverrun) [[likely]] {
      return to + found_count;
    }
    to += kOffsetOverrun;
  } else {
    for (size_t i = 0; i < kOffsetOverrun; ++i) {
      *to = base + LowestSetBitOrTop(found);
      to += found != 0;
      found = ClearLowestBit(found);
    }
  }
  // The rest, in a window that has more.
  for (; found != 0; found = ClearLowestBit(found)) {
    *to++ = base + LowestSetBit(found);
  }
  return to;
}

// Sets texts[0] onwards to the texts between each pair of `bounds` (offsets
// from `begin`, a begin and its end), leaving out a begin without its end,
// and returns how many there are.
template <class Offset>
size_t MakeTexts(const char* begin, const Offset* bounds, size_t bound_count,
                 std::string_view* texts) {
  const size_t count = bound_count / 2;
  for (size_t i = 0; i < count; ++i) {
    texts[i] = std::string_view(begin + bounds[2 * i],
                                bounds[2 * i + 1] - bounds[2 * i]);
  }
  return count;
}

// The text of the line that begins at `line`, when it is a counted record,
// or an empty view, by the line-by-line search.
template <class Bytes>
std::string_view TextOfLine(const char* line, const char* run_end) {
  Bytes::EndVectorState();
  // Such lines may be long: the line end is looked for as in long spans.
  const char* line_end = FindLineEnd(line, run_end);
  return CountedRecordText(
      std::string_view(line, static_cast<size_t>(line_end - line)));
}

// Byte tests made of vector compares, from a class `Lanes` of a vector
// type's operations: kBytes, the bytes a vector holds (16 or 32);
// kBitInstructions and LowestSetBitOrWidth, as above; Load, an unaligned
// load; Splat, a vector with a byte in every lane; Is, the lanes that hold
// the byte of a splat; And, Or of those; Mask, one bit per lane; and
// EndVectorState.
template <class Lanes>
class VectorBytes {
 public:
  using Vector = decltype(Lanes::Load(nullptr));

  // The splats are made once, before a scan's loop. Seen as constants, GCC
  // builds those it has no register for afresh in the loop, three
  // instructions each; a scanner whose Splat hides them has them kept in
  // registers or on the stack, where a compare reads them as its operand
  // (the design note's row "the AVX2 scanner's hidden splats").
  VectorBytes()
      : cr_(Lanes::Splat('\r')),
        lf_(Lanes::Splat('\n')),
        quote_(Lanes::Splat(kQuote)),
        blank_(Lanes::Splat(kBlank)),
        tag_bytes_(
            TagSplats(std::make_index_sequence<std::size(kCountedTags)>())) {}

  static void EndVectorState() { Lanes::EndVectorState(); }
  static constexpr bool kBitInstructions = Lanes::kBitInstructions;
  static unsigned LowestSetBitOrWidth(Bits bits) {
    return Lanes::LowestSetBitOrWidth(bits);
  }

  Bits LineEnds(const char* p) const {
    Bits bits = 0;
    ForEachVector(p, [&](const char*, Vector b, unsigned i) {
      bits |= MaskAt(Lanes::Or(Lanes::Is(b, cr_), Lanes::Is(b, lf_)), i);
    });
    return bits;
  }

  TagBits BlanksAndTags(const char* p) const {
    TagBits t = {0, 0};
    ForEachVector(p, [&](const char* q, Vector b, unsigned i) {
      t.blanks |= MaskAt(Lanes::Is(b, blank_), i);
      t.tags |= MaskAt(TagLanes(q, b), i);
    });
    return t;
  }

  Bits Quotes(const char* p) const {
    Bits bits = 0;
    ForEachVector(p, [&](const char*, Vector b, unsigned i) {
      bits |= MaskAt(Lanes::Is(b, quote_), i);
    });
    return bits;
  }

 private:
  // What a compare gives: a vector of lanes.
  using Hits = decltype(Lanes::Is(Vector{}, Vector{}));
  // The splats of a tag's bytes, first and second.
  struct TagSplat {
    Vector first, second;
  };
  using TagSplatArray = std::array<TagSplat, std::size(kCountedTags)>;

  template <size_t... kTag>
  static TagSplatArray TagSplats(std::index_sequence<kTag...>) {
    return {TagSplat{Lanes::Splat(kCountedTags[kTag][0]),
                     Lanes::Splat(kCountedTags[kTag][1])}...};
  }

  // The lanes where the bytes at p, b0 those of the first vector, begin a
  // counted tag and its blank: each tag's two bytes, then the blank.
  Hits TagLanes(const char* p, Vector b0) const {
    static_assert(kTagSize == 2, "a tag is two vectors' bytes");
    const Vector b1 = Lanes::Load(p + 1);
    Hits hits = IsTag(b0, b1, tag_bytes_.front());
    for (const TagSplat& tag : std::span(tag_bytes_).template subspan<1>()) {
      hits = Lanes::Or(hits, IsTag(b0, b1, tag));
    }
    return Lanes::And(hits, Lanes::Is(Lanes::Load(p + kTagSize), blank_));
  }

  // The lanes where b0 holds the tag's first byte and b1 its second.
  static Hits IsTag(Vector b0, Vector b1, const TagSplat& tag) {
    return Lanes::And(Lanes::Is(b0, tag.first), Lanes::Is(b1, tag.second));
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

  Vector cr_, lf_, quote_, blank_;
  TagSplatArray tag_bytes_;
};

// What the scan of a piece carries from one window to the next.
template <class Offset>
struct WindowScan {
  // 1: the window begins a line, or inside the blanks that open one.
  Bits opens;
  TextCarry<Bits> in;
  // The end of the offsets written, where each text begins and ends, in
  // turn: texts never meet, and a text ends neither where it nor the next
  // begins.
  Offset* bounds_end;
};

// Scans the window at p, `at` bytes into the piece, of whose bytes the first
// `left` lie in the run (kWindow but in the run's last window), and writes
// the offsets of the texts that begin and end in it.
template <class Bytes>
[[gnu::always_inline]] inline void ScanWindow(
    const Bytes& bytes, const char* p, size_t at, unsigned left,
    WindowScan<OffsetOf<Bytes>>& scan) {
  Bits line_ends = bytes.LineEnds(p);
  const Bits starts = LineStarts<Bits>(line_ends, scan.opens);
  scan.opens = LineStartCarry(line_ends);
  // Inside a line that is no record, or whose text is found, nothing is
  // left to look for.
  if (starts == 0 && !scan.in.InRecord()) {
    return;
  }
  Bits opening = 0;
  if (starts != 0) [[likely]] {
    const TagBits w = bytes.BlanksAndTags(p);
    const OpeningTags<Bits> o =
        TagsOpeningLines<Bits>(starts, w.blanks, w.tags);
    // Only one of the two: blanks that carry end no line.
    scan.opens |= o.in_blanks;
    opening = o.tags;
  }
  Bits quotes = bytes.Quotes(p);
  if (left < kWindow) {
    // The bytes past the run are none of its, and its end ends its last
    // line.
    const Bits in_run = BitsBelow<Bits>(left);
    opening &= in_run;
    quotes &= in_run;
    line_ends = (line_ends & in_run) | Bits{1} << left;
  }
  const WindowTexts<Bits> found =
      TextsOfWindow(opening, quotes, line_ends, scan.in);
  scan.in = found.carry;
  // One stream holds both, in turn.
  assert((found.begins & found.ends) == 0);
  scan.bounds_end = WriteOffsets(bytes, found.begins | found.ends,
                                 static_cast<uint32_t>(at), scan.bounds_end);
}

// Scans the `size` bytes at `begin`, a piece, window by window: a loop of
// whole windows, then the part of one where only the run's last piece ends.
// Apart from the search and the texts, so that the loop makes no call and
// keeps its state in registers: with them, GCC realigned the stack for
// vectors it never spilled and kept a pointer of the loop there.
template <class Bytes>
[[gnu::noinline]] WindowScan<OffsetOf<Bytes>> ScanWindows(
    const char* begin, size_t size, WindowScan<OffsetOf<Bytes>> scan) {
  const Bytes bytes;
  const size_t whole = size - size % kWindow;
  for (size_t at = 0; at < whole; at += kWindow) {
    ScanWindow(bytes, begin + at, at, kWindow, scan);
  }
  if (whole < size) {
    ScanWindow(bytes, begin + whole, whole, static_cast<unsigned>(size - whole),
               scan);
  }
  return scan;
}

// A scanner's find_texts, whose contract record_scan.h states: one pass over
// the piece's windows, each window's tags that open a line
// (TagsOpeningLines), from which, with its quotes and line ends,
// TextsOfWindow finds where the texts begin and end, written out as offsets
// without a branch on how many. A record whose line runs past the piece is
// finished by the line-by-line search, so that a piece's texts are whole
// when it ends.
template <ByteTests Bytes>
size_t FindTexts(const char* begin, const char* end, const char* run_end,
                 ScanCarry& carry_out, PieceTexts& out) {
  assert(begin < end && end <= run_end);
  assert(static_cast<size_t>(end - begin) <= kPieceBytes);
  assert(end == run_end || static_cast<size_t>(end - begin) % kPieceStep == 0);
  assert(carry_out.opens <= 1);
  // A piece has fewer texts than kMaxPieceTexts, which counts 4 bytes a
  // line, as a record takes 6.
  OffsetOf<Bytes>* const bounds = OffsetsIn<Bytes>(out);
  const WindowScan<OffsetOf<Bytes>> scan =
      ScanWindows<Bytes>(begin, static_cast<size_t>(end - begin),
                         {static_cast<Bits>(carry_out.opens), {}, bounds});
  carry_out.opens = scan.opens;
  const size_t bound_count = static_cast<size_t>(scan.bounds_end - bounds);
  size_t count;
  if constexpr (MakesTexts<Bytes>) {
    count = Bytes::MakeTexts(begin, bounds, bound_count, out.texts);
  } else {
    count = MakeTexts(begin, bounds, bound_count, out.texts);
  }
  if (scan.in.InRecord()) {
    // The record began in the piece's last line: a begin without its end is
    // left out, and the search finds the text whole.
    const char* last_line = AfterLastLineEnd(begin, end);
    out.texts[count] =
        TextOfLine<Bytes>(last_line != nullptr ? last_line : begin, run_end);
    count += out.texts[count].size() != 0;
  }
  assert(count <= kMaxPieceTexts);
  Bytes::EndVectorState();
  return count;
}

}  // namespace
}  // namespace tally

#endif  // TALLY_TALLY_COUNT_RECORD_SCAN_PASS_H_
