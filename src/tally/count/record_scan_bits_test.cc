// The record scan's window arithmetic against hand-written masks: the
// worked examples of record_scan_bits.h, and the edges of a window. Masks
// are written as there, bit 0 on the left, '.' for a 0 and anything else
// for a 1, in 32-bit words.
#include "tally/count/record_scan_bits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace tally {
namespace {

using Word = uint32_t;

// Character i of the literal sets bit i, so a mask that starts "c...._" and is otherwise dots
// gives 1 + 32 = 0x21. Which letter stands for a 1 makes no difference to the result; a space
// would count as a 1 too.
Word Mask(std::string_view bits) {
  // A literal one character short would leave the top bit 0 and look like a wrong result of the
  // arithmetic, so the length is checked here and the literal printed. It is an EXPECT because
  // gtest's ASSERT macros return without a value, which a function returning a Word can't do.
  EXPECT_EQ(bits.size(), kBitsOf<Word>) << bits;
  Word mask = 0;
  for (size_t i = 0; i < bits.size(); ++i) {
    if (bits[i] != '.') mask |= Word{1} << i;
  }
  return mask;
}

// The first two cases differ only in the carry given to them, which decides bit 0 alone. In the
// third, the line end at 31 has its start shifted out of the word: it must come back as a carry of
// 1, while the one at 0 gives a start at 1.
TEST(RecordScanBitsTest, LineStartsFollowLineEnds) {
  struct Case {
    std::string_view line_ends;
    // Passed as `opens` and or-ed in unshifted, so it must be 0 or 1. Being a Word, it lets both
    // arguments deduce the same template type, which a plain int would not.
    Word line_start;
    std::string_view starts;
    Word carry;
  } kCases[] = {
      {R"(....~......~......~....~........)", 1,
       R"(c...._......x......B...._.......)", 0},
      {R"(....~......~......~....~........)", 0,
       R"(....._......x......B...._.......)", 0},
      {R"(~..............................~)", 0,
       R"(.~..............................)", 1},
      {R"(................................)", 1,
       R"(c...............................)", 0},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(LineStarts(Mask(c.line_ends), c.line_start), Mask(c.starts))
        << c.line_ends;
    EXPECT_EQ(LineStartCarry(Mask(c.line_ends)), c.carry) << c.line_ends;
  }
}

// In the third case the tag at 8 is refused, as an x stands between it and the line end, and the
// blank at 31 carries nothing, as it follows a tag. The two windows of blanks alone have equal
// masks: with a start at 0, adding 1 to a word of ones wraps to 0 and carries; without one,
// nothing is added and the blanks belong to the middle of a line.
TEST(RecordScanBitsTest, TagsOpeningLinesAfterOptionalBlanks) {
  struct Case {
    // Shown only when a check fails and never parsed, so a change here has to be made by hand in
    // the masks as well.
    std::string_view bytes;  // what the masks were read from
    std::string_view starts, blanks, tags;
    // Kept apart from `starts`, which therefore shows no start at bit 0 where only this makes one,
    // as in the second case.
    Word in_blanks;
    std::string_view expected;
    Word carry;
  } kCases[] = {
      {R"(ch_1~__cv_2~x_BL_3~BL_4~________)",
       R"(c...._......x......B...._.......)",
       R"(.._..__.._..._.._...._..________)",
       R"(c......c......B....B............)", 0,
       R"(c......c...........B............)", 1},
      {R"(___cv_5~_cv_"a"~__BL_6~x~_ch_""~)",
       R"(........_......._......x._......)",
       R"(___.._.._.._....__.._...._.._...)",
       R"(...c.....c........B.......c.....)", 1,
       R"(...c.....c........B.......c.....)", 0},
      {R"(cv_7~_x_cv_~ch~BL_8~xcv_~__BLch_)",
       R"(....._......c..B....x...._......)",
       R"(.._.._._.._......_....._.__...._)",
       R"(c.......c......B.....c.......c..)", 1,
       R"(c..............B................)", 0},
      {R"(________________________________)",
       R"(................................)",
       R"(________________________________)",
       R"(................................)", 1,
       R"(................................)", 1},
      {R"(________________________________)",
       R"(................................)",
       R"(________________________________)",
       R"(................................)", 0,
       R"(................................)", 0},
      {R"(ch_9~__________~ch_~____~_______)",
       R"(c...._..........c..._...._......)",
       R"(.._..__________..._.____._______)",
       R"(c...............c...............)", 0,
       R"(c...............c...............)", 1},
      {R"(xx_BL_~_cv__~__~_BL_~ch_~ch_~___)",
       R"(......._....._.._....c...c..._..)",
       R"(.._.._._..__.__._.._..._..._.___)",
       R"(...B....c........B...c...c......)", 0,
       R"(........c........B...c...c......)", 1},
  };
  for (const Case& c : kCases) {
    // A window that begins inside opening blanks has its byte 0 a start.
    const OpeningTags<Word> found = TagsOpeningLines(
        Mask(c.starts) | c.in_blanks, Mask(c.blanks), Mask(c.tags));
    EXPECT_EQ(found.tags, Mask(c.expected)) << c.bytes;
    EXPECT_EQ(found.in_blanks, c.carry) << c.bytes;
  }
}

// In the second case the start at 7 has its stop at 9: 0x200 - 0x80 is 0x180, which clears bit 9
// and sets 7 and 8. With no starts the difference equals the stops, so none is kept. With the top
// bit as the only stop, 0x80000000 - 1 clears it without a borrow out of the word, so it is found
// and `past` stays 0.
TEST(RecordScanBitsTest, FirstStopsAtOrAboveEachStart) {
  struct Case {
    std::string_view bytes;
    std::string_view stops, starts, first;
    Word past;
  } kCases[] = {
      // The worked example.
      {R"("~ch_"ab"~BL_""x"~cv_"c~ch_"long)",
       R"("~...".."~...""."~...".~..."....)",
       R"(".....a........x......c.....l...)",
       R"("......."......."......~........)", 1},
      // Each start below a stop.
      {R"(x"~BL_"yz"~_ch_"w"~~cv_""""~BL_")",
       R"(."~...".."~...."."~~...""""~...")",
       R"(x......y........w...............)",
       R"(."......."......."..............)", 0},
      // No starts; starts and no stops; the top bit the first stop, above
      // a start and as one.
      {R"(~""~""~""~""~""~""~""~""~""~""~")",
       R"(~""~""~""~""~""~""~""~""~""~""~")",
       R"(................................)",
       R"(................................)", 0},
      {R"(abcdefghijklmnopqrstuvwxyzABCDEF)",
       R"(................................)",
       R"(a...............q...............)",
       R"(................................)", 1},
      {R"(abcdefghijklmnopqrstuvwxyzABCDE")",
       R"(...............................")",
       R"(a...............................)",
       R"(...............................")", 0},
      {R"(abcdefghijklmnopqrstuvwxyzABCDE")",
       R"(...............................")",
       R"(...............................")",
       R"(...............................")", 0},
  };
  for (const Case& c : kCases) {
    const Stops<Word> got = FirstStops(Mask(c.stops), Mask(c.starts));
    EXPECT_EQ(got.first, Mask(c.first)) << c.bytes;
    EXPECT_EQ(got.past, c.past) << c.bytes;
  }
}

// The sixth case has four opening tags and gives one text: a line without quotes stops at its line
// end, quotes followed by a line end open nothing, and of "t""u" only the first is taken.
TEST(RecordScanBitsTest, TextsOfWindowInOneGo) {
  struct Case {
    std::string_view bytes;
    std::string_view opening, quotes, line_ends;
    // The values are in member order: before_quote, in_quotes, in_text. With in_quotes 1 and no
    // quote at bit 0, the text begins at bit 0 itself, as in the fifth case.
    TextCarry<Word> in;
    std::string_view begins, ends;
    // A text that runs off the window shows in `begins` and here, but has no bit in `ends`.
    TextCarry<Word> out;
  } kCases[] = {
      // The worked examples.
      {R"(ch_"a"~BL_""~cv_x"bc_"d~_ch_"lon)",
       R"(c......B.....c...........c......)",
       R"(..."."....""....."..."......"...)",
       R"(......~.....~..........~........)",
       {0, 0, 0},
       R"(....a.............b..........l..)",
       R"(....."..............."..........)",
       {0, 0, 1}},
      {R"(g"~_BL_"""~ch_1~__cv_"x"~ch_"""")",
       R"(....B......c......c......c......)",
       R"(."....."""..........."."...."""")",
       R"(..~.......~....~........~.......)",
       {0, 0, 1},
       R"(......................x.........)",
       R"(."....................."........)",
       {0, 1, 0}},
      // A record before its first quote at the end, and carried so.
      {R"(x~ch_1_2_3_4_5_6_7_8_9_10_11_12_)",
       R"(..c.............................)",
       R"(................................)",
       R"(.~..............................)",
       {0, 0, 0},
       R"(................................)",
       R"(................................)",
       {1, 0, 0}},
      {R"(""a"~cv_"""""""""""""""""""""""")",
       R"(.....c..........................)",
       R"(""."...."""""""""""""""""""""""")",
       R"(....~...........................)",
       {1, 0, 0},
       R"(..a.............................)",
       R"(..."............................)",
       {0, 1, 0}},
      // Carried into quotes that end at once; a text that ends at bit 0.
      {R"(a"~BL_"b"~______________________)",
       R"(...B............................)",
       R"(."....".".......................)",
       R"(..~......~......................)",
       {0, 1, 0},
       R"(a......b........................)",
       R"(."......".......................)",
       {0, 0, 0}},
      {R"(~ch_x~ch_"~BL_""~cv_"t""u"~_____)",
       R"(.c....c....B.....c..............)",
       R"(........."....""....".""."......)",
       R"(~....~....~.....~.........~.....)",
       {0, 0, 1},
       R"(.....................t..........)",
       R"(~.....................".........)",
       {0, 0, 0}},
      // A text up to the top bit, which carries.
      {R"(ch_"________________________abcd)",
       R"(c...............................)",
       R"(..."............................)",
       R"(................................)",
       {0, 0, 0},
       R"(...._...........................)",
       R"(................................)",
       {0, 0, 1}},
  };
  for (const Case& c : kCases) {
    const WindowTexts<Word> got =
        TextsOfWindow(Mask(c.opening), Mask(c.quotes), Mask(c.line_ends), c.in);
    EXPECT_EQ(got.begins, Mask(c.begins)) << c.bytes;
    // A text carried in adds an end without a begin: the second case has ends at 1 and 23 but a
    // begin only at 22.
    EXPECT_EQ(got.ends, Mask(c.ends)) << c.bytes;
    // Each carry comes from a different step of the arithmetic, so separate checks tell which step
    // failed.
    EXPECT_EQ(got.carry.before_quote, c.out.before_quote) << c.bytes;
    EXPECT_EQ(got.carry.in_quotes, c.out.in_quotes) << c.bytes;
    EXPECT_EQ(got.carry.in_text, c.out.in_text) << c.bytes;
  }
}

}  // namespace
}  // namespace tally
