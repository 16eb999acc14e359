/*
 * Checks the index against a plain map and a fixed list of near-identical texts. Both tests feed
 * it through Count, which appends a key only after Find misses, so positions follow first
 * appearance.
 */
#include "tally/key_index.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>

namespace tally {
namespace {

// Counts `text` the way the run does; returns the key's position.
size_t Count(KeyIndex& index, TStringList& key_list, std::string_view text) {
  size_t position = index.Find(text, KeyIndex::Hash(text));
  if (position != KeyIndex::kNotFound) return position;
  key_list.Add({"\"", text, "\""});
  index.AddLast();
  return key_list.Count() - 1;
}

TEST(KeyIndexTest, FindsEveryKeyAtItsFirstSeenPositionAcrossGrowth) {
  TStringList key_list;
  KeyIndex index(key_list);
  std::unordered_map<std::string, size_t> expected;
  // Enough keys to grow the table many times; every key is met twice.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 100000; ++i) {
      // 100003 is prime, so the 100000 numbers are distinct but out of order: i = 13 gives 102947
      // % 100003 = 2944. The largest product, 791892081, still fits an int.
      std::string text = "key " + std::to_string(i * 7919 % 100003);
      size_t position = Count(index, key_list, text);
      // In the second round emplace inserts nothing, so it->second is still the first round's
      // position.
      auto [it, inserted] = expected.emplace(text, position);
      ASSERT_EQ(it->second, position) << text;
    }
  }
  EXPECT_EQ(key_list.Count(), expected.size());
  EXPECT_EQ(key_list[0], "\"key 0\"");
}

TEST(KeyIndexTest, KeysDifferingInCaseOrBlanksAreDistinct) {
  TStringList key_list;
  KeyIndex index(key_list);
  const char* kTexts[] = {"room", "Room", " room", "room ", "ROOM", "r", ","};
  for (const char* text : kTexts) Count(index, key_list, text);
  for (size_t i = 0; i < std::size(kTexts); ++i) {
    EXPECT_EQ(index.Find(kTexts[i], KeyIndex::Hash(kTexts[i])), i) << kTexts[i];
  }
  // A stored key's prefix or extension must miss.
  EXPECT_EQ(index.Find("roo", KeyIndex::Hash("roo")), KeyIndex::kNotFound);
  EXPECT_EQ(index.Find("rooms", KeyIndex::Hash("rooms")), KeyIndex::kNotFound);
}

}  // namespace
}  // namespace tally
