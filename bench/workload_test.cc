/*
 * Checks that distinct key numbers give distinct texts without quotes, line ends or NULs, and that
 * whole generated files hold the chosen number of counted keys, judged by the reference tally, and
 * follow from the seed.
 */
#include "workload.h"

#include <gtest/gtest.h>

#include <set>

#include "reference_tally.h"

namespace tally::bench {
namespace {

std::string MakeFile(uint64_t size, uint64_t keys, uint64_t seed) {
  RecordWorkload workload(size, keys, seed);
  std::string text;
  while (text.size() < size) workload.AppendLine(text);
  return text;
}

TEST(KeyTextTest, DistinctKeysHaveDistinctPlainTexts) {
  std::set<std::string> texts;
  for (uint64_t key = 0; key < 100000; ++key) {
    std::string text = KeyText(key);
    // The explicit length 4 keeps the NUL in the searched set.
    ASSERT_EQ(text.find_first_of(std::string("\"\r\n\0", 4)), std::string::npos)
        << text;
    ASSERT_TRUE(texts.insert(text).second) << text;
  }
}

TEST(ShortKeyTextTest, DistinctKeysHaveDistinctThreeByteTexts) {
  std::set<std::string> texts;
  // Every key up to 70000 is tried, past 252 * 252 = 63504 where the third byte first changes;
  // larger keys are sampled.
  for (uint64_t key = 0; key < kShortKeys; key += key < 70000 ? 1 : 9973) {
    std::string text = ShortKeyText(key);
    ASSERT_EQ(text.size(), 3u) << key;
    ASSERT_EQ(text.find_first_of(std::string("\"\r\n\0", 4)), std::string::npos)
        << key;
    ASSERT_TRUE(texts.insert(text).second) << key;
  }
  EXPECT_TRUE(texts.insert(ShortKeyText(kShortKeys - 1)).second);
}

TEST(RecordWorkloadTest, CountsExactlyTheChosenNumberOfKeys) {
  for (uint64_t keys : {1, 7, 300}) {
    // 200000 bytes plan for 3333 records, so 300 keys come 7 records apart, the last due by record
    // 2093.
    std::string text = MakeFile(200000, keys, keys);
    testing::ReferenceResult result = testing::ReferenceTally(text);
    EXPECT_EQ(result.keys.size(), keys);
    EXPECT_EQ(result.keys.front(), "\"" + KeyText(0) + "\"");
    EXPECT_EQ(text.find("\n\r"), std::string::npos);
  }
}

TEST(RecordWorkloadTest, TheSeedDecidesTheFile) {
  EXPECT_EQ(MakeFile(10000, 50, 1), MakeFile(10000, 50, 1));
  EXPECT_NE(MakeFile(10000, 50, 1), MakeFile(10000, 50, 2));
}

}  // namespace
}  // namespace tally::bench
