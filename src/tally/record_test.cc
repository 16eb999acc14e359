/*
 * Pins down which lines yield a counted text, and what that text is, with two hand-made tables and
 * a comparison against a reference on random lines. Calls go through one helper that puts chosen
 * bytes behind the line, and the table lines run with two different paddings, so a result that
 * depends on bytes past the end shows up. An empty result stands for a line that is not counted.
 */
#include "tally/record.h"

#include <gtest/gtest.h>

#include <random>

#include "random_text.h"
#include "reference_tally.h"

namespace tally {
namespace {

// CountedRecordText reads up to kScanPadding bytes past the line's end. The
// line is kept in front of that many double quotes (or other bytes), which
// must not change the answer.
std::string Text(std::string_view line, char padding = '"') {
  std::string padded(line);
  padded.append(kScanPadding, padding);
  // The view passed on stops before the padding; the result is copied out because `padded` is gone
  // after the return.
  return std::string(CountedRecordText(std::string_view(padded).substr(0, line.size())));
}

struct RecordCase {
  const char* line;
  const char* text;  // empty: not a counted record
};

// A run of quotes opens the text as one: in `ch "" then text` the text starts after the second
// quote and, being unclosed, runs to the line's end.
TEST(CountedRecordTextTest, PicksTaggedRecordsWithAQuotedText) {
  const RecordCase kCases[] = {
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
      {"ch 1 \"a text that runs on well past the length of a single mask of bytes\"",
       "a text that runs on well past the length of a single mask of bytes"},
      {"ch                                                                    \"far\"",
       "far"},
      {"ch \"                                                                \"x",
       "                                                                "},
  };
  for (const RecordCase& c : kCases) {
    EXPECT_EQ(Text(c.line), c.text) << c.line;
    // An x past the end, unlike a quote, cannot pass for the closing quote of `ch "unclosed text`.
    EXPECT_EQ(Text(c.line, 'x'), c.text) << c.line;
  }
}

TEST(CountedRecordTextTest, SkipsEverythingElse) {
  const char* kLines[] = {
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
  for (const char* line : kLines) {
    EXPECT_EQ(Text(line), "") << line;
    // In `ch """` the quotes reach the line's end, so a scan that ran on would return x's.
    EXPECT_EQ(Text(line, 'x'), "") << line;
  }
}

TEST(CountedRecordTextTest, AgreesWithSplitFieldsOnRandomLines) {
  std::mt19937 rng(20261222);
  for (int i = 0; i < 200000; ++i) {
    std::string line = testing::RandomLine(rng);
    // Some lines longer than one mask, with the quotes on either side of it.
    if (i % 4 == 0) line.insert(rng() % (line.size() + 1), std::string(rng() % 100, 'x'));
    std::optional<std::string> expected = testing::ReferenceRecordText(line);
    // The index cycles the padding through quote, blank and x; no reference text compares as
    // empty.
    ASSERT_EQ(Text(line, "\" x"[i % 3]), expected.value_or("")) << line;
  }
}

}  // namespace
}  // namespace tally
