// The record scan's arithmetic over the bits of one window (record_scan.h):
// which tags open a line, and where a text lies between its quotes. Bit i
// stands for byte i of the window, and nothing here reads memory.
//
// The worked examples show a 32-byte window, as in 32-bit code, in memory
// order: bit 0 on the left, each mask with a window's byte where it has a 1
// and '.' where it has a 0. In the bytes, '_' is a blank and '~' a line end.
#ifndef TALLY_TALLY_COUNT_RECORD_SCAN_BITS_H_
#define TALLY_TALLY_COUNT_RECORD_SCAN_BITS_H_

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/outside_instruction_region.h"
#include "text/bits.h"

namespace tally {

// A window is as many bytes as a register has bits: 64 bytes, or 32 in
// 32-bit code, which would otherwise do all its arithmetic in pairs.
using Bits = std::conditional_t<sizeof(void*) >= 8, uint64_t, uint32_t>;
inline constexpr unsigned kWindow = kBitsOf<Bits>;

// The bytes where a tag would open a line: each one after a line end, and
// byte 0 when `opens` is 1, the window beginning a line or inside the
// blanks that open one (which a tag there ends as well).
template <class Word>
constexpr Word LineStarts(Word line_ends, Word opens) {
  return line_ends << 1 | opens;
}

// 1 when the window after this one begins a line.
template <class Word>
constexpr Word LineStartCarry(Word line_ends) {
  return line_ends >> (kBitsOf<Word> - 1);
}

template <class Word>
struct OpeningTags {
  Word tags;       // the tags that open a line
  Word in_blanks;  // 1: the next window begins inside a line's opening blanks
};

// Of `tags`, those that open a line, at one of `starts` (LineStarts) or
// after the blanks that follow one. Adding the lowest bit of a run of
// blanks to the run clears it and sets the bit just past it; a run that
// reaches past the window carries.
//   bytes         ch_1~__cv_2~x_BL_3~BL_4~________
//   starts        c...._......x......B...._.......  (opens 1)
//   blanks        .._..__.._..._.._...._..________
//   tags          c......c......B....B............
//   opening       ....._.................._.......  starts & blanks
//   sum           .._....c._..._.._...._..........  blanks + opening
//   after_blanks  .......c........................  sum & ~blanks
//   result        c......c...........B............  tags & (starts | after)
// The run of blanks at 24 reaches past the window, so in_blanks is 1, and
// the next window's byte 0 is one of its starts:
//   bytes         ___cv_5~_cv_"a"~__BL_6~x~_ch_""~
//   blanks        ___.._.._.._....__.._...._.._...
//   sum           ...c._...c._......B._.....c._...
//   result        ...c.....c........B.......c.....
// Most lines open without blanks: then the addition adds nothing, and the
// tags that open a line are those at its start (a branch around it was
// slower: doc/design.md, "Ideas measured and not kept").
template <class Word>
constexpr OpeningTags<Word> TagsOpeningLines(Word starts, Word blanks,
                                             Word tags) {
  const Word opening_blanks = starts & blanks;
  Word sum;
  const bool carry = __builtin_add_overflow(blanks, opening_blanks, &sum);
  const Word after_blanks = sum & ~blanks;
  return {tags & (starts | after_blanks), carry};
}

template <class Word>
struct Stops {
  Word first;  // the first stop at or above each start
  Word past;   // 1 when no stop lies above the highest start
};

// Of `stops`, the first at or above each bit of `starts`: subtracting a
// start borrows from the lowest stop above it, which the subtraction clears,
// and sets the bits between, which are not stops. Where no stop lies above
// the highest start, the borrow leaves the word, and the subtraction's own
// borrow says so.
//   bytes       "~ch_"ab"~BL_""x"~cv_"c~ch_"long
//   stops       "~...".."~...""."~...".~..."....
//   starts      ".....a........x......c.....l...
//   difference  .~..."ab.~...""x.~..."c...."long  stops - starts
//   first       "......."......."......~........  stops & ~difference
// A start that is a stop, as at 0, is its own first. No stop lies above the
// start at 28, so past is 1.
template <class Word>
constexpr Stops<Word> FirstStops(Word stops, Word starts) {
  Word difference;
  const bool past = __builtin_sub_overflow(stops, starts, &difference);
  return {static_cast<Word>(stops & ~difference), past};
}

// Where a window begins in a record whose line began before it, whose text
// is not yet found: each is 1 or 0, and one at most is 1.
template <class Word>
struct TextCarry {
  Word before_quote = 0;  // before the record's first double quote
  Word in_quotes = 0;     // in the run of quotes that opens its text
  Word in_text = 0;       // in its text

  // Whether the window begins in such a record.
  constexpr bool InRecord() const {
    return (before_quote | in_quotes | in_text) != 0;
  }
};

template <class Word>
struct WindowTexts {
  Word begins;  // the first byte of each text that begins in the window
  Word ends;    // the byte just past each text that ends in it
  TextCarry<Word> carry;  // for the window after this one
};

// The texts of the records of a window in one go, from the tags that open
// a line (TagsOpeningLines), the quotes and the line ends, and where the
// window begins (`in`): each record's text is the first run of non-quotes
// after its first run of quotes, and ends at the next quote or line end.
// Each step takes, for each record, the first stop at or above where the
// last step left it (FirstStops), so that the records of a window never
// meet; where the last record's line runs past the window, the step it is
// at carries.
//   bytes         ch_"a"~BL_""~cv_x"bc_"d~_ch_"lon
//   opening       c......B.....c...........c......
//   quotes        ..."."....""....."..."......"...
//   line_ends     ......~.....~..........~........
//   first_quotes  ..."......"......".........."...  the first quote or line
//                                                   end after a tag, if a
//                                                   quote
//   after_quotes  ....a.......~.....b..........l..  the first non-quote
//                                                   after those
//   begins        ....a.............b..........l..  those not line ends
//   ends          ....."..............."..........  the first quote or line
//                                                   end after a begin
// The text that begins at 29 runs past the window: in_text is 1 for the
// next, whose bit 0 is then a begin of the last step.
//   bytes         g"~_BL_"""~ch_1~__cv_"x"~ch_""""
//   opening       ....B......c......c......c......
//   quotes        ."....."""..........."."....""""
//   line_ends     ..~.......~....~........~.......
//   first_quotes  ......."............."......"...
//   after_quotes  ..........~...........x.........
//   begins        ......................x.........
//   ends          ."....................."........  (in_text 1)
// The last record is in its opening quotes at the window's end: in_quotes
// is 1 for the next window.
//
// Quotes are some of quote_or_end, so the first quote after a tag is a
// quote that is the first stop, and the first non-quote after quotes comes
// from an addition: ~quotes - s is ~(quotes + s), and borrows where the
// addition carries.
template <class Word>
constexpr WindowTexts<Word> TextsOfWindow(Word opening, Word quotes,
                                          Word line_ends, TextCarry<Word> in) {
  const Word quote_or_end = quotes | line_ends;
  Word difference;
  const bool before_quote = __builtin_sub_overflow(
      quote_or_end, opening | in.before_quote, &difference);
  const Word first_quotes = quotes & ~difference;
  Word sum;
  const bool in_quotes =
      __builtin_add_overflow(quotes, first_quotes | in.in_quotes, &sum);
  // The first non-quote after those, if no line end.
  const Word begins = sum & ~quote_or_end;
  const Stops<Word> ends = FirstStops(quote_or_end, begins | in.in_text);
  return {begins, ends.first, {before_quote, in_quotes, ends.past}};
}

}  // namespace tally

#endif  // TALLY_TALLY_COUNT_RECORD_SCAN_BITS_H_
