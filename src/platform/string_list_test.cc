// The string list as a plain list: order, duplicates, clearing, and the
// error for a read outside it.
#include "platform/string_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/exceptions.h"

namespace tally {
namespace {

TEST(TStringListTest, KeepsStringsInOrderWithDuplicates) {
  TStringList list;
  list.Add("a");
  list.Add("\"b c\"");
  list.Add("");
  list.Add("a");
  ASSERT_EQ(list.Count(), 4u);
  EXPECT_EQ(list.Get(0), "a");
  EXPECT_EQ(list.Get(1), "\"b c\"");
  EXPECT_EQ(list.Get(2), "");
  EXPECT_EQ(list.Get(3), "a");
  list.Clear();
  EXPECT_EQ(list.Count(), 0u);
  list.Add("x");
  EXPECT_EQ(list.Get(0), "x");
}

TEST(TStringListTest, KeepsEveryStringAsTheBlockGrows) {
  // Small strings, and strings past the size from which the block grows by
  // an eighth only, so that it must grow again and again around them.
  std::vector<std::string> strings;
  for (size_t i = 0; i < 3000; ++i) {
    size_t size = i % 1000 == 999 ? (size_t{20} << 20) + i : i % 37;
    strings.push_back(std::string(size, static_cast<char>('a' + i % 26)));
  }
  TStringList list;
  for (int round = 0; round < 2; ++round) {
    for (const std::string& string : strings) list.Add(string);
    ASSERT_EQ(list.Count(), strings.size());
    for (size_t i = 0; i < strings.size(); ++i) {
      ASSERT_TRUE(list.Get(i) == strings[i]) << "string " << i;
    }
    list.Clear();  // and again in the block kept from the first round
  }
}

struct OutsideCase {
  size_t count;  // strings in the list
  size_t index;  // asked for
  const char* message;
};

TEST(TStringListTest, ReadingOutsideTheListRaisesNamingIndexAndCount) {
  const OutsideCase kCases[] = {
      {0, 0, "リストにインデックス 0 の項目はありません (項目数 0)"},
      {1, 1, "リストにインデックス 1 の項目はありません (項目数 1)"},
      {2, 17, "リストにインデックス 17 の項目はありません (項目数 2)"},
  };
  for (const OutsideCase& c : kCases) {
    TStringList list;
    for (size_t i = 0; i < c.count; ++i) list.Add("a");
    try {
      list.Get(c.index);
      ADD_FAILURE() << "no error for " << c.index;
    } catch (const EStringListError& error) {
      EXPECT_EQ(error.Message(), c.message);
    }
  }
}

}  // namespace
}  // namespace tally
