// The key index as its caller sees it: the keys it appends, the positions it
// gives back, and hints that change nothing.
#include "tally/count/key_index.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>

#include "platform/exceptions.h"

namespace tally {
namespace {

// The index reads a short text whole, past its end: each text is kept in
// front of padding, as a record's text is in a run of lines, and the
// padding must not change what the index does.
class Padded {
 public:
  Padded(std::string_view text, char padding = 'p')
      : bytes_(std::string(text) + std::string(KeyIndex::kShortText, padding)),
        size_(text.size()) {}
  operator std::string_view() const { return {bytes_.data(), size_}; }

 private:
  std::string bytes_;
  size_t size_;
};

uint32_t HashOf(const KeyIndex& index, std::string_view text,
                char padding = 'p') {
  return index.Hash(Padded(text, padding));
}

KeyIndex::Lookup Look(KeyIndex& index, std::string_view text,
                      char padding = 'p') {
  Padded padded(text, padding);
  return index.FindOrAppend(padded, index.Hash(padded));
}

TEST(KeyIndexTest, AppendsEachNewKeyOnceAndFindsItAcrossGrowth) {
  TStringList key_list;
  KeyIndex index(key_list);
  std::unordered_map<std::string, size_t> first_seen;
  // Enough keys to grow the table many times; every key is met twice.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 100000; ++i) {
      std::string text = "key " + std::to_string(i * 7919 % 100003);
      auto [it, first] = first_seen.emplace(text, first_seen.size());
      KeyIndex::Lookup lookup = Look(index, text);
      ASSERT_EQ(lookup.is_new, first) << text;
      ASSERT_EQ(lookup.position, it->second) << text;
      ASSERT_EQ(key_list.Count(), first_seen.size()) << text;
      ASSERT_EQ(key_list[lookup.position], "\"" + text + "\"");
    }
  }
}

TEST(KeyIndexTest, TextsDifferingInAnyByteAreDistinctKeys) {
  TStringList key_list;
  KeyIndex index(key_list);
  const std::string kTexts[] = {"room", "Room", " room", "room ", "ROOM", "r",
                                "roo", "rooms", ",", std::string("ro\0m", 4),
                                "\xE9\x83\xA8"};
  for (size_t i = 0; i < std::size(kTexts); ++i) {
    KeyIndex::Lookup lookup = Look(index, kTexts[i]);
    EXPECT_TRUE(lookup.is_new) << kTexts[i];
    EXPECT_EQ(lookup.position, i) << kTexts[i];
  }
  for (size_t i = 0; i < std::size(kTexts); ++i) {
    KeyIndex::Lookup lookup = Look(index, kTexts[i]);
    EXPECT_FALSE(lookup.is_new) << kTexts[i];
    EXPECT_EQ(lookup.position, i) << kTexts[i];
    EXPECT_EQ(key_list[i], "\"" + kTexts[i] + "\"");
  }
  EXPECT_EQ(key_list.Count(), std::size(kTexts));
}

// Short texts are read whole, with the bytes past them masked off; long
// ones are not. Texts of every size up to past the short ones, in front of
// different bytes, hash alike and find their own key.
TEST(KeyIndexTest, TheBytesPastATextChangeNothing) {
  TStringList key_list;
  KeyIndex index(key_list);
  std::vector<std::string> texts;
  for (size_t size = 0; size <= KeyIndex::kShortText + 9; ++size) {
    texts.push_back(std::string(size, 'a'));
    texts.push_back(std::string(size, 'a') + "b");
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string& text = texts[i];
    ASSERT_EQ(HashOf(index, text, 'x'), HashOf(index, text, '\0')) << text;
    ASSERT_EQ(Look(index, text, 'x').position, i) << text;
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    for (char padding : {'\0', 'a', 'b', '"'}) {
      KeyIndex::Lookup lookup = Look(index, texts[i], padding);
      ASSERT_FALSE(lookup.is_new) << texts[i];
      ASSERT_EQ(lookup.position, i) << texts[i];
    }
  }
}

// The hash is seeded: another seed gives other hashes, so that a data file
// cannot be made to send its texts to one slot without knowing the seed.
TEST(KeyIndexTest, TheSeedChangesTheHash) {
  TStringList first_list, second_list;
  KeyIndex first(first_list, KeyIndex::kMaxKeys, 1);
  KeyIndex second(second_list, KeyIndex::kMaxKeys, 2);
  KeyIndex first_again(first_list, KeyIndex::kMaxKeys, 1);
  size_t same = 0;
  for (int i = 0; i < 100; ++i) {
    for (size_t size : {size_t{5}, KeyIndex::kShortText + 5}) {
      std::string text = std::to_string(i) + std::string(size, 'x');
      same += HashOf(first, text) == HashOf(second, text);
      ASSERT_EQ(HashOf(first, text), HashOf(first_again, text)) << text;
    }
  }
  EXPECT_LT(same, 3u);
}

// The index tells keys apart first by their hash; two texts that share it
// are still two keys.
TEST(KeyIndexTest, TextsWithTheSameHashAreDistinctKeys) {
  TStringList key_list;
  KeyIndex index(key_list);
  std::unordered_map<uint32_t, std::string> by_hash;
  std::string first, second;
  for (int i = 0; second.empty(); ++i) {
    std::string text = "text " + std::to_string(i);
    auto [it, added] = by_hash.emplace(HashOf(index, text), text);
    if (!added) {
      first = it->second;
      second = text;
    }
  }
  EXPECT_EQ(Look(index, first).position, 0u);
  KeyIndex::Lookup lookup = Look(index, second);
  EXPECT_TRUE(lookup.is_new) << first << " and " << second;
  EXPECT_EQ(lookup.position, 1u);
  EXPECT_EQ(Look(index, first).position, 0u);
  EXPECT_EQ(Look(index, second).position, 1u);
}

// An index that holds its most keys refuses a new one as memory run out, and
// goes on finding and counting the keys it has.
TEST(KeyIndexTest, ANewKeyPastTheMostKeysIsOutOfMemory) {
  TStringList key_list;
  KeyIndex index(key_list, 3);
  for (const char* text : {"a", "b", "c"}) EXPECT_TRUE(Look(index, text).is_new);
  EXPECT_THROW(Look(index, "d"), EOutOfMemory);
  EXPECT_EQ(key_list.Count(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    std::string text(1, static_cast<char>('a' + i));
    KeyIndex::Lookup lookup = Look(index, text);
    EXPECT_FALSE(lookup.is_new) << text;
    EXPECT_EQ(lookup.position, i) << text;
  }
  EXPECT_THROW(Look(index, "d"), EOutOfMemory);
}

// The hints name a position only where the index holds a key, and a key's
// hints lead to a position in the list; they neither add nor move keys.
TEST(KeyIndexTest, PrefetchesNameListPositionsAndChangeNothing) {
  TStringList key_list;
  KeyIndex index(key_list);
  EXPECT_EQ(index.PrefetchEntry(HashOf(index, "a")), KeyIndex::kNotFound);
  std::vector<std::string> texts;
  for (int i = 0; i < 5000; ++i) texts.push_back("text " + std::to_string(i));
  for (const std::string& text : texts) Look(index, text);
  size_t at_home = 0;
  for (size_t i = 0; i < texts.size(); ++i) {
    uint32_t hash = HashOf(index, texts[i]);
    index.PrefetchSlot(hash);
    size_t guess = index.PrefetchEntry(hash);
    ASSERT_LT(guess, key_list.Count()) << texts[i];
    index.PrefetchKey(guess);
    at_home += guess == i;
  }
  // Most keys sit in the slot where their probe starts.
  EXPECT_GT(at_home, texts.size() / 2);
  EXPECT_EQ(key_list.Count(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    KeyIndex::Lookup lookup = Look(index, texts[i]);
    ASSERT_FALSE(lookup.is_new);
    ASSERT_EQ(lookup.position, i);
  }
}

}  // namespace
}  // namespace tally
