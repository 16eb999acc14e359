// The string list as a plain list: order, duplicates, clearing, and the
// error for a read outside it.
#include "platform/string_list.h"

#include <gtest/gtest.h>

#include "platform/exceptions.h"

namespace tally {
namespace {

TEST(TStringListTest, KeepsStringsInOrderWithDuplicates) {
  TStringList list;
  list.Add("a");
  list.Add({"\"", "b c", "\""});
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
