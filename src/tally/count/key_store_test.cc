// The key store as its caller sees it: the keys in first-seen order with
// their counts, through every growth of the index and of the entries, keys
// whose hashes collide, texts in blocks of their own, the limits, and the
// counting of many records at once with and without prefetching.
#include "tally/count/key_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "padded_text.h"
#include "platform/exceptions.h"
#include "tally/count/key_entry.h"

namespace tally {
namespace {

using testing::PaddedText;

// One seed for every store of the tests, so that the hashes, and with them
// the places of the keys in the index, are the same on every run: where a
// test needs keys in given places, it gives them hashes of its own.
constexpr uint64_t kSeed = 0x5EED;

uint32_t HashOf(const KeyStore& store, std::string_view text,
                char padding = 'p') {
  PaddedText padded(text, padding);
  return store.Hash(padded.view());
}

// Counts one record of `text`, with its own hash or the one given.
bool Add(KeyStore& store, std::string_view text, char padding = 'p') {
  PaddedText padded(text, padding);
  return store.AddRecord(padded.view(), store.Hash(padded.view()));
}
bool AddWithHash(KeyStore& store, std::string_view text, uint32_t hash) {
  PaddedText padded(text);
  return store.AddRecord(padded.view(), hash);
}

// The store's own hash of each text, for IndexFault.
std::function<uint32_t(std::string_view)> OwnHash(const KeyStore& store) {
  return [&store](std::string_view text) { return HashOf(store, text); };
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// What a store must hold: the keys in first-seen order and their counts.
class Model {
 public:
  // Counts a record of `text`; returns whether its key is new.
  bool Add(const std::string& text) {
    auto [it, added] = at_.emplace(text, keys_.size());
    if (added) {
      keys_.push_back(Quoted(text));
      counts_.push_back(0);
    }
    ++counts_[it->second];
    return added;
  }
  const std::vector<std::string>& keys() const { return keys_; }
  const std::vector<int64_t>& counts() const { return counts_; }

 private:
  std::unordered_map<std::string, size_t> at_;
  std::vector<std::string> keys_;
  std::vector<int64_t> counts_;
};

void ExpectHolds(const KeyStore& store, const Model& model) {
  ASSERT_EQ(store.DistinctKeys(), model.keys().size());
  ASSERT_EQ(store.Keys(), model.keys());
  ASSERT_EQ(store.Counts(), model.counts());
}

// The index is at most 1/8 full while it is smaller than 256 KiB of 8-byte
// slots, and at most 3/4 full from there on; it doubles only when a key
// would pass that.
size_t MostKeys(size_t slots) {
  return slots < (256 << 10) / 8 ? slots / 8 : slots / 4 * 3;
}

TEST(KeyStoreTest, KeepsFirstSeenOrderAndCountsAcrossEveryGrowth) {
  KeyStore store(kSeed);
  Model model;
  size_t slots = store.IndexSlots();
  size_t growths = 0;
  for (int i = 0; i < 200000; ++i) {
    // Texts of many sizes, so that the entries take each of their sizes.
    std::string text = std::to_string(i * 7919 % 200003) +
                       std::string(static_cast<size_t>(i % 41), 'k');
    ASSERT_EQ(Add(store, text), model.Add(text)) << text;
    const size_t keys = store.DistinctKeys();
    ASSERT_LE(keys, MostKeys(store.IndexSlots())) << keys;
    if (store.IndexSlots() != slots) {
      ASSERT_EQ(store.IndexSlots(), 2 * slots) << keys;
      ASSERT_EQ(keys, MostKeys(slots) + 1);
      slots = store.IndexSlots();
      ++growths;
      ASSERT_EQ(store.IndexFault(OwnHash(store)), "") << keys;
      // Every key is still found, and counted, after the growth.
      for (const std::string& quoted : model.keys()) {
        std::string_view known(quoted.data() + 1, quoted.size() - 2);
        ASSERT_FALSE(Add(store, known)) << known;
        model.Add(std::string(known));
      }
      ExpectHolds(store, model);
    }
  }
  EXPECT_EQ(growths, 9u);  // 1024 slots to 524288
  ExpectHolds(store, model);
}

TEST(KeyStoreTest, TextsDifferingInAnyByteAreDistinctKeys) {
  KeyStore store(kSeed);
  const std::string kTexts[] = {"room",
                                "Room",
                                " room",
                                "room ",
                                "ROOM",
                                "r",
                                "roo",
                                "rooms",
                                ",",
                                std::string("ro\0m", 4),
                                "\xE9\x83\xA8",
                                std::string(33, 'x'),
                                std::string(32, 'x') + "y"};
  for (const std::string& text : kTexts) EXPECT_TRUE(Add(store, text)) << text;
  for (const std::string& text : kTexts) EXPECT_FALSE(Add(store, text)) << text;
  std::vector<std::string> keys;
  for (const std::string& text : kTexts) keys.push_back(Quoted(text));
  EXPECT_EQ(store.Keys(), keys);
  EXPECT_EQ(store.Counts(), std::vector<int64_t>(std::size(kTexts), 2));
}

// Short texts are read whole, with the bytes past them masked off; long
// ones are not. Texts of every size up to past the short ones, in front of
// different bytes, hash alike and find their own key.
TEST(KeyStoreTest, TheBytesPastATextChangeNothing) {
  KeyStore store(kSeed);
  Model model;
  std::vector<std::string> texts;
  for (size_t size = 0; size <= kMaxShortTextSize + 9; ++size) {
    texts.push_back(std::string(size, 'a'));
    texts.push_back(std::string(size, 'a') + "b");
  }
  for (const std::string& text : texts) {
    ASSERT_EQ(HashOf(store, text, 'x'), HashOf(store, text, '\0')) << text;
    ASSERT_TRUE(Add(store, text, 'x')) << text;
    model.Add(text);
  }
  for (const std::string& text : texts) {
    for (char padding : {'\0', 'a', 'b', '"'}) {
      ASSERT_FALSE(Add(store, text, padding)) << text;
      model.Add(text);
    }
  }
  ExpectHolds(store, model);
}

// The store hashes with the text hash of its seed, whose tests show that
// another seed gives other hashes.
TEST(KeyStoreTest, HashesWithTheTextHashOfItsSeed) {
  for (uint64_t seed : {1, 2}) {
    KeyStore store(seed);
    const TextHash hash(seed);
    for (int i = 0; i < 100; ++i) {
      for (size_t size : {size_t{5}, kMaxShortTextSize + 5}) {
        std::string text = std::to_string(i) + std::string(size, 'x');
        ASSERT_EQ(HashOf(store, text), hash(PaddedText(text, 'p').view()))
            << seed << ": " << text;
      }
    }
  }
}

// Keys whose hashes are the same, or start their probes in the same slot,
// are told apart by their texts, also those of one size that differ in one
// byte, through the growths of the index.
TEST(KeyStoreTest, KeysWhoseHashesCollideAreDistinct) {
  KeyStore store(kSeed);
  Model model;
  // One hash for most texts, and for the rest hashes that share its home
  // slot in every index up to 2^20 slots; each text keeps its hash.
  auto colliding_hash = [](const std::string& text) {
    const uint32_t kHash = 0x9E3779B9;
    return text.size() % 4 == 0 ? kHash + (uint32_t{1} << 20) * (text[5] % 9)
                                : kHash;
  };
  std::vector<std::string> texts;
  for (int i = 0; i < 600; ++i) {
    std::string text = "text " + std::to_string(i % 300);
    if (i % 3 == 1) text.back() = static_cast<char>('a' + i % 7);
    if (i % 5 == 0) text += std::string(40, 'l');  // a long text
    texts.push_back(text);
  }
  for (int round = 0; round < 2; ++round) {
    for (const std::string& text : texts) {
      ASSERT_EQ(AddWithHash(store, text, colliding_hash(text)), model.Add(text))
          << text;
    }
  }
  EXPECT_GT(store.IndexSlots(), 1024u);  // it grew, holding the collisions
  ExpectHolds(store, model);
  EXPECT_EQ(store.IndexFault([&](std::string_view text) {
    return colliding_hash(std::string(text));
  }),
            "");
}

// Keys whose probes start at the index's last slot run past it and go on
// at its first: at each size the index grows to, keys whose hashes have all
// their low bits set, some of them one hash, are placed there, after the
// other keys that make the index grow, and all are found and counted.
TEST(KeyStoreTest, ProbesPastTheLastSlotGoOnAtTheFirst) {
  KeyStore store(kSeed);
  Model model;
  std::vector<std::pair<std::string, uint32_t>> at_the_end;
  size_t slots = 0;
  auto count = [&](const std::string& text, uint32_t hash) {
    ASSERT_EQ(AddWithHash(store, text, hash), model.Add(text)) << text;
  };
  for (int i = 0; i < 200000 && !::testing::Test::HasFailure(); ++i) {
    if (store.IndexSlots() != slots) {
      slots = store.IndexSlots();
      // Their home is the last slot of every index up to 2^24 slots.
      for (uint32_t j = 0; j < 4; ++j) {
        const std::string text =
            "end " + std::to_string(slots) + " " + std::to_string(j);
        at_the_end.emplace_back(text, (j % 2) << 24 | 0x00FFFFFF);
      }
      for (const auto& [text, hash] : at_the_end) count(text, hash);
    }
    const std::string text = "k" + std::to_string(i);
    count(text, HashOf(store, text));
  }
  EXPECT_GE(slots, size_t{1} << 18);
  for (const auto& [text, hash] : at_the_end) count(text, hash);
  ExpectHolds(store, model);
  const std::unordered_map<std::string, uint32_t> given(at_the_end.begin(),
                                                        at_the_end.end());
  EXPECT_EQ(store.IndexFault([&](std::string_view text) {
    auto it = given.find(std::string(text));
    return it != given.end() ? it->second : HashOf(store, text);
  }),
            "");
}

// Texts of every form of entry, up to those from kOwnBlockSize on, which are
// kept in blocks of their own: they are found, told apart by their last
// byte, and walked in their place.
TEST(KeyStoreTest, LongAndHugeTextsKeepTheirPlace) {
  KeyStore store(kSeed);
  Model model;
  const size_t kOwn = KeyStore::kOwnBlockSize;
  const std::string kTexts[] = {
      "small",
      std::string(253, 'm'),
      std::string(254, 'm'),
      std::string(254, 'm').replace(253, 1, "n"),
      std::string(255, 'm'),
      std::string(70000, 'm'),
      std::string(kOwn - 1, 'h'),
      std::string(kOwn, 'h'),
      std::string(kOwn, 'h').replace(kOwn - 1, 1, "i"),
      std::string(kOwn + 1, 'h'),
      "after",
      std::string(3 * kOwn, 'g'),
  };
  for (int round = 0; round < 3; ++round) {
    for (const std::string& text : kTexts) {
      // One hash for all, so that every lookup compares the texts.
      ASSERT_EQ(AddWithHash(store, text, 5), model.Add(text)) << text.size();
    }
  }
  ExpectHolds(store, model);
  EXPECT_EQ(store.IndexFault([](std::string_view) { return 5; }), "");
  store.Clear();
  EXPECT_EQ(store.DistinctKeys(), 0u);
  EXPECT_TRUE(store.begin() == store.end());
  EXPECT_TRUE(Add(store, "again"));
  EXPECT_EQ(store.Keys(), std::vector<std::string>{"\"again\""});
}

// A cleared store is empty, with the index it starts with, and counts
// afresh: every key it held is a new key again, with the hash it had,
// whatever order the keys come back in, as no slot names an entry that went
// (a stale slot would send a key that comes back later than before to the
// entry of another).
TEST(KeyStoreTest, AClearedStoreCountsAfreshInAnyOrder) {
  std::vector<std::string> texts;
  for (int i = 0; i < 5000; ++i) texts.push_back("key " + std::to_string(i));
  texts.push_back(std::string(KeyStore::kOwnBlockSize, 'o'));
  struct OrderCase {
    const char* name;
    std::function<std::vector<std::string>(std::vector<std::string>)> order;
  };
  const OrderCase kOrders[] = {
      {"as before", [](std::vector<std::string> t) { return t; }},
      {"reversed",
       [](std::vector<std::string> t) {
         std::reverse(t.begin(), t.end());
         return t;
       }},
      {"the second half first",
       [](std::vector<std::string> t) {
         std::rotate(t.begin(), t.begin() + t.size() / 2, t.end());
         return t;
       }},
      {"every 7th", [](std::vector<std::string> t) {
         std::vector<std::string> strided;
         for (size_t start = 0; start < 7; ++start) {
           for (size_t i = start; i < t.size(); i += 7) strided.push_back(t[i]);
         }
         return strided;
       }}};
  for (const OrderCase& c : kOrders) {
    KeyStore store(kSeed);
    for (const std::string& text : texts) ASSERT_TRUE(Add(store, text));
    ASSERT_GT(store.IndexSlots(), 1024u);
    store.Clear();
    EXPECT_EQ(store.DistinctKeys(), 0u) << c.name;
    EXPECT_EQ(store.EntryBytes(), 0u) << c.name;
    EXPECT_TRUE(store.begin() == store.end()) << c.name;
    EXPECT_EQ(store.IndexSlots(), 1024u) << c.name;
    EXPECT_EQ(store.IndexFault(OwnHash(store)), "") << c.name;
    Model model;
    const std::vector<std::string> again = c.order(texts);
    for (int round = 0; round < 2; ++round) {
      for (const std::string& text : again) {
        ASSERT_EQ(Add(store, text), model.Add(text))
            << c.name << ": " << text.substr(0, 9);
      }
    }
    ExpectHolds(store, model);
    EXPECT_EQ(store.IndexFault(OwnHash(store)), "") << c.name;
  }
}

// What an entry takes, by its text's size: 8 bytes of count, a byte of
// size and the text, rounded up to 8 bytes; from 254 bytes on 4 bytes of
// size at 12 and the text at 16; from kOwnBlockSize on 32 bytes that name
// the text's own block.
TEST(KeyStoreTest, EachEntryTakesTheBytesOfItsForm) {
  struct EntryCase {
    size_t size;
    size_t bytes;
  };
  // A grid of sizes and their bytes, left as laid out.
  // clang-format off
  const EntryCase kCases[] = {
      {0, 16},    {1, 16},    {7, 16},     {8, 24},
      {15, 24},   {16, 32},   {23, 32},    {24, 40},
      {32, 48},   {33, 48},   {253, 264},  {254, 272},
      {255, 272}, {256, 272}, {257, 280},  {70000, 70016},
      {KeyStore::kOwnBlockSize - 1, KeyStore::kOwnBlockSize + 16},
      {KeyStore::kOwnBlockSize, 32},
  };
  // clang-format on
  for (const EntryCase& c : kCases) {
    KeyStore store(kSeed);
    ASSERT_TRUE(Add(store, std::string(c.size, 'e'))) << c.size;
    EXPECT_EQ(store.EntryBytes(), c.bytes) << c.size;
    // A second key starts where the first ends.
    ASSERT_TRUE(Add(store, "next")) << c.size;
    EXPECT_EQ(store.EntryBytes(), c.bytes + 16) << c.size;
  }
}

// The limits reach what a slot can name, and no further: the entry that may
// begin last within the block's limit has a number of its own in 32 bits,
// and in 64-bit code the limit stops short of the last number by no more
// than two of the smallest entries; a hash of 32 bits chooses among all the
// slots of the largest index.
TEST(KeyStoreTest, TheLimitsReachWhatASlotNames) {
  const KeyStore::Limits limits;
  const size_t last = limits.max_bytes - key_entry::kLeastBytes;
  EXPECT_EQ(KeyStore::OffsetOfEntry(KeyStore::EntryNumberOf(last)), last);
  if (sizeof(size_t) > 4) {
    EXPECT_LE(KeyStore::OffsetOfEntry(UINT32_MAX) - last,
              2 * key_entry::kLeastBytes);
  }
  EXPECT_LE(uint64_t{limits.max_slots}, uint64_t{1} << 32);
  EXPECT_EQ(limits.max_slots & (limits.max_slots - 1), 0u);
}

struct LimitCase {
  const char* name;
  KeyStore::Limits limits;
  size_t most_keys;  // of 12-byte texts
};

// A store that cannot grow for a new key raises EOutOfMemory, keeps the
// keys it has, and goes on counting them.
TEST(KeyStoreTest, ANewKeyPastALimitIsOutOfMemoryAndChangesNothing) {
  const LimitCase kCases[] = {
      // An entry of a 12-byte text takes 24 bytes.
      {"the entries' bytes", {24 * 300, KeyStore::Limits().max_slots}, 300},
      {"the entries' bytes, not a multiple", {24 * 300 + 23, 1 << 20}, 300},
      // 2048 slots hold 256 keys; the next would need 4096.
      {"the index's slots", {KeyStore::Limits().max_bytes, 2048}, 256},
  };
  for (const LimitCase& c : kCases) {
    KeyStore store(kSeed, c.limits);
    Model model;
    auto text = [](size_t i) {
      return "key " + std::to_string(100000 + i) + "..";
    };
    for (size_t i = 0; i < c.most_keys; ++i) {
      ASSERT_TRUE(Add(store, text(i))) << c.name << ", key " << i;
      model.Add(text(i));
    }
    for (int twice = 0; twice < 2; ++twice) {
      EXPECT_THROW(Add(store, text(c.most_keys)), EOutOfMemory) << c.name;
      EXPECT_THROW(Add(store, std::string(KeyStore::kOwnBlockSize, 'o')),
                   EOutOfMemory)
          << c.name;
      for (size_t i = 0; i < c.most_keys; i += 7) {
        ASSERT_FALSE(Add(store, text(i))) << c.name;
        model.Add(text(i));
      }
    }
    ExpectHolds(store, model);
    EXPECT_EQ(store.IndexFault(OwnHash(store)), "") << c.name;
  }
}

// Each growth that fails reports a code location of its own, the block of
// entries' and the index's, though both are made in the one function that
// appends a key.
TEST(KeyStoreTest, EachGrowthThatFailsHasACodeLocationOfItsOwn) {
  auto failure_address = [](KeyStore::Limits limits) -> const void* {
    KeyStore store(kSeed, limits);
    for (size_t i = 0; i < 1000; ++i) {
      try {
        Add(store, "key " + std::to_string(100000 + i) + "..");
      } catch (const EOutOfMemory& error) {
        return error.Address();
      }
    }
    return nullptr;
  };
  const void* entries =
      failure_address({24 * 300, KeyStore::Limits().max_slots});
  const void* index = failure_address({KeyStore::Limits().max_bytes, 2048});
  ASSERT_NE(entries, nullptr);
  ASSERT_NE(index, nullptr);
  EXPECT_NE(entries, index);
}

// The ways of counting many records at once, as the count hands them over
// a piece at a time: AddRecords after HashAll, and CountAll, which with the
// AES hash and few keys hashes and looks up in one loop; each with every
// hash this processor runs, into a store with few keys, whose lookups run
// one by one, or with kStagedFromKeys, whose lookups are staged.
struct BatchWay {
  bool count_all;
  TextHash::Algorithm algorithm;
  bool staged;

  std::string Name() const {
    return std::string(count_all ? "CountAll" : "AddRecords") + ", " +
           TextHash::Name(algorithm) + (staged ? ", staged" : "");
  }
};

std::vector<BatchWay> BatchWays() {
  std::vector<BatchWay> ways;
  for (TextHash::Algorithm algorithm : TextHash::UsableAlgorithms()) {
    for (bool staged : {false, true}) {
      ways.push_back({false, algorithm, staged});
      ways.push_back({true, algorithm, staged});
    }
  }
  return ways;
}

// Records to count many at once: their texts, each in front of its
// padding, and the keys and counts a store must then hold.
class Records {
 public:
  void Add(const std::string& text, char padding = 'p') {
    if (model_.Add(text)) new_keys_.push_back(text);
    padded_.emplace_back(text, padding);
  }
  // Counts a record of `text` into `store` first, one at a time, with
  // `hash` in place of the text's own, which the records of the text are
  // then given too.
  void Place(KeyStore& store, const std::string& text, uint32_t hash) {
    ASSERT_EQ(AddWithHash(store, text, hash), model_.Add(text)) << text;
    given_[text] = hash;
  }
  void Place(KeyStore& store, const std::string& text) {
    ASSERT_EQ(tally::Add(store, text), model_.Add(text)) << text;
  }
  // Records to count after these: none yet, with the keys, counts and
  // hashes given of these.
  Records Again() const {
    Records again;
    again.model_ = model_;
    again.given_ = given_;
    return again;
  }
  // Sets hashes[i], the hash of texts[i], to that given to Place, if any.
  void GiveHashes(const std::string_view* texts, size_t count,
                  uint32_t* hashes) const {
    for (size_t i = 0; i < count; ++i) {
      auto it = given_.find(std::string(texts[i]));
      if (it != given_.end()) hashes[i] = it->second;
    }
  }
  // The store's own hash of each text but those given to Place.
  std::function<uint32_t(std::string_view)> HashOf(const KeyStore& store) {
    return [this, &store](std::string_view text) {
      auto it = given_.find(std::string(text));
      return it != given_.end() ? it->second : tally::HashOf(store, text);
    };
  }
  // Counts a record of each of kStagedFromKeys keys of their own into
  // `store` first, so that its lookups of many records are staged.
  void FillPastStaged(KeyStore& store) {
    for (size_t i = 0; store.DistinctKeys() < KeyStore::kStagedFromKeys; ++i) {
      Place(store, "filler " + std::to_string(i));
    }
  }
  // Views of the texts, valid until the next Add.
  std::vector<std::string_view> Texts() const {
    std::vector<std::string_view> texts;
    for (const PaddedText& p : padded_) texts.push_back(p.view());
    return texts;
  }
  // The keys and counts of a store that counted the records; keys placed in
  // the store before them are added to it first.
  Model& model() { return model_; }
  const std::vector<std::string>& new_keys() const { return new_keys_; }

 private:
  std::vector<PaddedText> padded_;
  Model model_;
  std::vector<std::string> new_keys_;
  std::unordered_map<std::string, uint32_t> given_;
};

// Counts `records` into `store`, `way`'s way, in batches of the sizes of
// `batches` in turn, and expects the store to hold what they say, each new
// key reported once, in order, right after it is added.
void ExpectCountedInBatches(KeyStore& store, const BatchWay& way,
                            Records& records,
                            std::initializer_list<size_t> batches) {
  const std::vector<std::string_view> texts = records.Texts();
  std::vector<uint32_t> hashes(texts.size());
  std::vector<std::string> new_keys;
  const size_t keys_before = store.DistinctKeys();
  auto new_key = [&](std::string_view text) {
    new_keys.emplace_back(text);
    ASSERT_EQ(store.DistinctKeys(), keys_before + new_keys.size()) << text;
  };
  size_t at = 0;
  for (size_t b = 0; at < texts.size(); ++b) {
    const size_t count =
        std::min(batches.begin()[b % batches.size()], texts.size() - at);
    if (way.count_all) {
      store.CountAll(texts.data() + at, count, hashes.data() + at, new_key);
    } else {
      store.HashAll(texts.data() + at, count, hashes.data() + at);
      records.GiveHashes(texts.data() + at, count, hashes.data() + at);
      store.AddRecords(texts.data() + at, hashes.data() + at, count, new_key);
    }
    at += count;
  }
  EXPECT_EQ(new_keys, records.new_keys());
  ExpectHolds(store, records.model());
  EXPECT_EQ(store.IndexFault(records.HashOf(store)), "");
}

// Past kStagedFromKeys keys, through the loops that prefetch, in batches
// of many sizes: every record counts, the last of a batch too.
TEST(KeyStoreTest, ManyRecordsAtOnceCountEveryRecordOfEveryBatch) {
  const size_t kKeys = 3 * KeyStore::kStagedFromKeys;
  Records records;
  uint64_t state = 12345;
  for (size_t i = 0; i < 8 * kKeys; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    // New keys spread over the first half, later records repeat them.
    const size_t key =
        i % 2 == 0 && i / 2 < kKeys ? i / 2 : (state >> 33) % (i / 2 + 1);
    records.Add("k" + std::to_string(key % kKeys));
  }
  for (const BatchWay& way : BatchWays()) {
    if (way.staged) continue;  // it gets there itself
    SCOPED_TRACE(way.Name());
    KeyStore store(kSeed, KeyStore::Limits(), way.algorithm);
    ExpectCountedInBatches(store, way, records, {1, 2, 17, 500, 1000, 4096});
    EXPECT_GT(store.DistinctKeys(), KeyStore::kStagedFromKeys);
  }
}

// Texts that differ in one byte or in their size, and texts in front of
// other bytes than when their key was added, long ones among them: a known
// key is found whatever follows its text, no other text finds it, a batch
// goes on after each new key, and a key counted so is found by AddRecord.
TEST(KeyStoreTest, ManyRecordsAtOnceTellTextsApartByEveryByte) {
  std::vector<std::string> kinds = {
      "room",        "Room", " room", "room ", "ROOM",
      "r",           "roo",  "rooms", ",",     std::string("ro\0m", 4),
      "\xE9\x83\xA8"};
  for (size_t size = 0; size <= kMaxShortTextSize + 9; ++size) {
    for (size_t at : {size_t{0}, size / 2, size - 1}) {
      if (at >= size) continue;
      std::string text(size, 'a');
      text[at] = 'b';
      kinds.push_back(text);
    }
    kinds.push_back(std::string(size, 'a'));
  }
  for (const BatchWay& way : BatchWays()) {
    SCOPED_TRACE(way.Name());
    KeyStore store(kSeed, KeyStore::Limits(), way.algorithm);
    Records records;
    if (way.staged) records.FillPastStaged(store);
    for (size_t i = 0; i < kinds.size(); ++i) {
      records.Add(kinds[i], 'x');
      // The keys before it again, in front of other bytes.
      for (size_t j = i; j > 0 && j + 4 > i; --j) {
        for (char padding : {'\0', 'a', 'b', '"'}) {
          records.Add(kinds[j - 1], padding);
        }
      }
    }
    ExpectCountedInBatches(store, way, records, {1, 7, 500});
    // One record more of each, one at a time, with the store's Hash: every
    // way hashes as it does.
    Model again = records.model();
    for (const std::string& text : kinds) {
      ASSERT_FALSE(Add(store, text)) << text;
      again.Add(text);
    }
    ExpectHolds(store, again);
  }
}

// Keys whose slots hold the hash of the record's text, but not its text:
// one of its size that differs in a byte, and one that it begins, each
// placed before the text's own key with the text's hash. Every way of
// counting many records at once tells them from the text's key.
TEST(KeyStoreTest, ManyRecordsAtOnceTellKeysOfOneHashApart) {
  for (const BatchWay& way : BatchWays()) {
    SCOPED_TRACE(way.Name());
    KeyStore store(kSeed, KeyStore::Limits(), way.algorithm);
    Records records;
    if (way.staged) records.FillPastStaged(store);
    std::vector<std::string> texts;
    for (size_t size = 1; size <= kMaxShortTextSize + 1; ++size) {
      const std::string text = std::string(size - 1, 'q') + "t";
      const uint32_t hash = HashOf(store, text);
      for (std::string other : {std::string(size - 1, 'q') + "u", text + "v"}) {
        records.Place(store, other, hash);
      }
      texts.push_back(text);
    }
    for (int round = 0; round < 2; ++round) {
      for (const std::string& text : texts) records.Add(text);
    }
    ExpectCountedInBatches(store, way, records, {1, 5, 500});
  }
}

// Keys whose probes share a home, in and past the probe's first slots that
// the staged lookup chooses among, at every index size the store grows to
// from kStagedFromKeys keys on: at each, a run of keys placed with hashes of
// one home (some of one hash, so that a key lies behind others of its hash)
// near the index's end, so that their probe runs on at its first slot; the
// records of every key placed so far are then counted, in an order unlike
// the one they were placed in. AddRecords only: CountAll, past
// kStagedFromKeys, hashes the texts and goes on as AddRecords.
TEST(KeyStoreTest, ManyRecordsAtOnceFindKeysInAndPastTheProbesFirstSlots) {
  constexpr uint32_t kRun = 12;  // keys of one home at each size
  for (const BatchWay& way : BatchWays()) {
    if (!way.staged || way.count_all) continue;
    SCOPED_TRACE(way.Name());
    KeyStore store(kSeed, KeyStore::Limits(), way.algorithm);
    Records placed;
    placed.FillPastStaged(store);
    std::vector<std::string> texts;
    for (int size = 0; size < 4; ++size) {
      const size_t slots = store.IndexSlots();
      SCOPED_TRACE(slots);
      const uint32_t home = static_cast<uint32_t>(slots - 5);
      for (uint32_t j = 0; j < kRun; ++j) {
        const std::string text =
            "run " + std::to_string(slots) + " " + std::to_string(j);
        // One home in every index up to 2^24 slots; every third key has
        // the hash of the one before it.
        placed.Place(store, text, home | ((j - j / 3) % 5) << 24);
        texts.push_back(text);
      }
      Records records = placed.Again();
      for (int round = 0; round < 3; ++round) {
        for (size_t k = texts.size(); k-- > 0;) {
          if ((k + round) % 3 != 0) records.Add(texts[k]);
        }
      }
      ExpectCountedInBatches(store, way, records, {1, 7, 500, 3});
      placed = records.Again();
      // Keys of their own hashes until the index doubles.
      for (size_t i = 0; store.IndexSlots() == slots; ++i) {
        placed.Place(store,
                     "grow " + std::to_string(slots) + " " + std::to_string(i));
      }
    }
  }
}

}  // namespace
}  // namespace tally
