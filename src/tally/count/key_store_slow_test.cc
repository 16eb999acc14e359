// The key store past the first 4 GiB of its block of entries, where an
// entry's offset no longer fits in 32 bits and the index names it in units
// of 8 bytes. Slow and large (some 5 GiB of memory): it runs under the CTest
// label "slow", and only when TALLY_SLOW_TESTS is set.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tally/count/key_store.h"

namespace tally {
namespace {

// The memory the system says it can give without swapping, or 0.
uint64_t AvailableBytes() {
  std::ifstream info("/proc/meminfo");
  std::string name;
  uint64_t kib = 0;
  while (info >> name >> kib) {
    if (name == "MemAvailable:") return kib << 10;
    info.ignore(256, '\n');
  }
  return 0;
}

TEST(KeyStoreSlowTest, KeysPastTheFirst4GiBOfEntriesAreFoundAndCounted) {
  if (std::getenv("TALLY_SLOW_TESTS") == nullptr) {
    GTEST_SKIP() << "runs only with TALLY_SLOW_TESTS set";
  }
  if (sizeof(size_t) < 8) GTEST_SKIP() << "32-bit code holds 2 GiB at most";
  if (AvailableBytes() < (uint64_t{7} << 30)) {
    GTEST_SKIP() << "the machine has less than 7 GiB of memory free";
  }
  // Texts just short of a block of their own, so that each takes some 1 MiB
  // of the block of entries; the block passes 4 GiB after 4096 of them.
  const size_t kSize = KeyStore::kOwnBlockSize - 1;
  const int kKeys = 4200;
  std::string text(kSize + kMaxShortTextSize, 'p');
  auto key_text = [&](int i) {
    const std::string number = std::to_string(100000 + i);
    text.replace(0, number.size(), number);
    return std::string_view(text.data(), kSize);
  };
  KeyStore store(0x5EED);
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < kKeys; ++i) {
      const std::string_view key = key_text(i);
      ASSERT_EQ(store.AddRecord(key, store.Hash(key)), round == 0) << i;
    }
  }
  ASSERT_EQ(store.DistinctKeys(), size_t(kKeys));
  ASSERT_GT(store.EntryBytes(), uint64_t{4} << 30);
  int i = 0;
  for (KeyStore::KeyCount key : store) {
    ASSERT_TRUE(key.text == key_text(i)) << i;
    ASSERT_EQ(key.count, 2) << i;
    ++i;
  }
  EXPECT_EQ(i, kKeys);
}

}  // namespace
}  // namespace tally
