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

TEST(TStringListTest, ReadingOutsideTheListRaises) {
  TStringList list;
  EXPECT_THROW(list.Get(0), EStringListError);
  list.Add("a");
  EXPECT_THROW(list.Get(1), EStringListError);
}

}  // namespace
}  // namespace tally
