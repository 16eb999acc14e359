// Lines that are counted records, with their texts, and lines that are
// not: the cases that the line-by-line search and the many-lines scan are
// both held to.
#ifndef TALLY_TESTS_RECORD_CASES_H_
#define TALLY_TESTS_RECORD_CASES_H_

#include <string_view>

namespace tally::testing {

// Pairs a line, without its line end, with the text a search must take from it. The two tables
// below hold the rules for tag, blanks and quotes from both sides, so a changed rule may need a
// case in each. Both fields view string literals, which last for the whole program.
struct RecordCase {
  std::string_view line;
  std::string_view text;
};

// A run of double quotes acts as one separator, and the text ends at the next quote or at the
// line's end, so ch "a"b"c" gives a.
inline constexpr RecordCase kRecordCases[] = {
    {"ch 10 \"Room 1\" 20", "Room 1"},
    {"cv \"a\"", "a"},
    {"BL 1 2 \"x, y\"", "x, y"},
    {"ch \"  padded  \"", "  padded  "},
    {"   ch \"leading blanks\"", "leading blanks"},
    {"ch \"\"\"after a run of quotes\"", "after a run of quotes"},
    {"ch \"\" then text", " then text"},
    {"ch \"unclosed text", "unclosed text"},
    {"ch \"a\"b\"c\"", "a"},
    {"ch 1\"glued to a number\"", "glued to a number"},
    {"ch \"\xE9\x83\xA8\xE5\xB1\x8B\"", "\xE9\x83\xA8\xE5\xB1\x8B"},
    {"ch \"\t\"", "\t"},
    {"ch 1 \"a text that runs on well past the length of a single mask of "
     "bytes\"",
     "a text that runs on well past the length of a single mask of bytes"},
    {"ch                                                                    "
     "\"far\"",
     "far"},
    {"ch \"                                                                \"x",
     "                                                                "},
};

// The tag must match in letter case and end at a blank, and something must follow the first run of
// quotes.
inline constexpr std::string_view kNotRecordLines[] = {
    "",
    "   ",
    "CH \"upper case tag\"",
    "bl \"lower case tag\"",
    "Cv \"mixed case tag\"",
    "ch\t\"tab after tag\"",
    "ch\"no blank after tag\"",
    "chx \"longer tag\"",
    "xx ch \"tag not first\"",
    "ch no quote at all",
    "ch ends in a quote\"",
    "ch \"\"\"",
    "ch",
    "\"ch\" \"quoted tag\"",
    "\tch \"tab before tag\"",
};

}  // namespace tally::testing

#endif  // TALLY_TESTS_RECORD_CASES_H_
