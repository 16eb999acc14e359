/*
 * Checks SplitFields against hand-written fields, both for what it appends and for the count it
 * returns. Strings copies a list into a vector of std::string, so that whole lists compare at once
 * and in order. The table of cases starts each from a fresh list; the other two tests start from
 * lists that already hold strings, where the returned count and the number of added fields differ.
 */
#include "text/split_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tally {
namespace {

std::vector<std::string> Strings(const TStringList& list) {
  std::vector<std::string> strings;
  for (size_t i = 0; i < list.Count(); ++i) strings.emplace_back(list[i]);
  return strings;
}

struct SplitCase {
  const char* name;
  // A std::string, not a const char*, so that a case can hold a NUL byte inside its text.
  std::string text;
  char delimiter;
  std::vector<std::string> fields;
};

TEST(SplitFieldsTest, CutsAtTheDelimiterOnly) {
  const SplitCase kCases[] = {
      {"plain", "a b c", ' ', {"a", "b", "c"}},
      {"no delimiter", "whole text", '"', {"whole text"}},
      {"leading, trailing, repeated", "  ch   10 ", ' ', {"ch", "10"}},
      {"only delimiters", "   ", ' ', {}},
      {"tab is no blank", "ch\t10", ' ', {"ch\t10"}},
      {"blank is no quote", "ch 1 \" a b \"x", '"', {"ch 1 ", " a b ", "x"}},
      {"quote is no blank", "ch\" a", ' ', {"ch\"", "a"}},
      {"run of quotes", "x\"\"\"y\"", '"', {"x", "y"}},
      {"single byte", "a", ' ', {"a"}},
      {"single delimiter", "\"", '"', {}},
      {"bytes above 0x7F", "\xE9\x83\xA8 \xFF", ' ', {"\xE9\x83\xA8", "\xFF"}},
      {"NUL byte as data",
       std::string("a\0b c", 5),
       ' ',
       {std::string("a\0b", 3), "c"}},
  };
  for (const SplitCase& c : kCases) {
    TStringList list;
    size_t count = SplitFields(c.text, c.delimiter, list);
    EXPECT_EQ(Strings(list), c.fields) << c.name;
    EXPECT_EQ(count, c.fields.size()) << c.name;
  }
}

TEST(SplitFieldsTest, AppendsToWhatTheListHolds) {
  TStringList list;
  list.Add("x");
  list.Add("y");
  list.Add("z");
  EXPECT_EQ(SplitFields("a b", ' ', list), 5u);
  EXPECT_EQ(Strings(list), (std::vector<std::string>{"x", "y", "z", "a", "b"}));
  // Text of delimiters alone adds nothing but still returns the 5 strings held, unlike empty text,
  // which returns 0.
  EXPECT_EQ(SplitFields("   ", ' ', list), 5u);
}

TEST(SplitFieldsTest, EmptyTextOrNulDelimiterReturnsZeroAndAddsNothing) {
  TStringList list;
  list.Add("kept");
  EXPECT_EQ(SplitFields("", ' ', list), 0u);
  EXPECT_EQ(SplitFields("a b", '\0', list), 0u);
  EXPECT_EQ(Strings(list), std::vector<std::string>{"kept"});
}

}  // namespace
}  // namespace tally
