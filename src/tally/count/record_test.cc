#include "tally/count/record.h"

#include <gtest/gtest.h>

#include <random>

#include "random_text.h"
#include "record_cases.h"
#include "reference_tally.h"

namespace tally {
namespace {

// The line is kept in front of double quotes (or other bytes), which must
// not change the answer.
std::string Text(std::string_view line, char padding = '"') {
  std::string padded(line);
  padded.append(64, padding);
  return std::string(
      CountedRecordText(std::string_view(padded).substr(0, line.size())));
}

TEST(CountedRecordTextTest, PicksTaggedRecordsWithAQuotedText) {
  for (const testing::RecordCase& c : testing::kRecordCases) {
    EXPECT_EQ(Text(c.line), c.text) << c.line;
    EXPECT_EQ(Text(c.line, 'x'), c.text) << c.line;
  }
}

TEST(CountedRecordTextTest, SkipsEverythingElse) {
  for (std::string_view line : testing::kNotRecordLines) {
    EXPECT_EQ(Text(line), "") << line;
    EXPECT_EQ(Text(line, 'x'), "") << line;
  }
}

TEST(CountedRecordTextTest, AgreesWithSplitFieldsOnRandomLines) {
  std::mt19937 rng(20261222);
  for (int i = 0; i < 200000; ++i) {
    std::string line = testing::RandomLine(rng);
    // Some lines longer than one mask, with the quotes on either side of it.
    if (i % 4 == 0)
      line.insert(rng() % (line.size() + 1), std::string(rng() % 100, 'x'));
    std::optional<std::string> expected = testing::ReferenceRecordText(line);
    ASSERT_EQ(Text(line, "\" x"[i % 3]), expected.value_or("")) << line;
  }
}

// The search through a line cut into three parts, at every two places.
std::string TextInParts(std::string_view line) {
  std::string text;
  for (size_t i = 0; i <= line.size(); ++i) {
    for (size_t j = i; j <= line.size(); ++j) {
      RecordTextSearch search;
      std::string joined(search.Next(line.substr(0, i)));
      joined += search.Next(line.substr(i, j - i));
      joined += search.Next(line.substr(j));
      if (i == 0 && j == 0) {
        text = joined;
      } else if (joined != text) {
        return "cut at " + std::to_string(i) + " and " + std::to_string(j) +
               ": " + joined;
      }
    }
  }
  return text;
}

TEST(RecordTextSearchTest, FindsTheTextWhereverTheLineIsCut) {
  for (const testing::RecordCase& c : testing::kRecordCases) {
    EXPECT_EQ(TextInParts(c.line), c.text) << c.line;
  }
  for (std::string_view line : testing::kNotRecordLines) {
    EXPECT_EQ(TextInParts(line), "") << line;
  }
  std::mt19937 rng(20270102);
  for (int i = 0; i < 2000; ++i) {
    std::string line = testing::RandomLine(rng);
    ASSERT_EQ(TextInParts(line),
              testing::ReferenceRecordText(line).value_or(""))
        << line;
  }
}

}  // namespace
}  // namespace tally
