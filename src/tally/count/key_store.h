// The key store: the distinct keys of a run in the order in which each was
// first met, each with its count. The entries lie end to end in one block,
// each holding its text's size, its count and its bytes side by side
// (key_entry.h); a hash index beside them names the entry of each key
// (key_index.h). A record whose key is there touches two places in memory,
// its index slot and its entry, and the result file is written in one
// sequential walk over the block. This file holds the store's calls and its
// counting loops; key_store-aes.cc the one loop built for AES instructions.
//
// What the store keeps true between its calls, asserted in debug builds
// (and the last walked by IndexFault):
// - keys_ <= index_.MostKeys(): the index always has empty slots, so that
//   every probe ends, and it doubles before a key would pass that;
// - used_ <= capacity_ <= limits_.max_bytes, and the block has
//   kMaxShortTextSize readable bytes past capacity_; populated_ <=
//   capacity_;
// - every entry begins at a multiple of key_entry::kAlign, used_ included,
//   and the entries run end to end from bytes_ to bytes_ + used_;
// - every slot is empty or names an entry below used_, whose key's hash it
//   holds, and lies in the probe for that hash, after no empty slot; every
//   entry is named by one slot.
// Every text handed to the store must have kMaxShortTextSize readable bytes
// from its start, even past its end (short_text.h), as a run of lines from
// LineReader has.
#ifndef TALLY_TALLY_COUNT_KEY_STORE_H_
#define TALLY_TALLY_COUNT_KEY_STORE_H_

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/outside_instruction_region.h"
#include "platform/process.h"
#include "tally/count/key_entry.h"
#include "tally/count/key_index.h"
#include "tally/count/short_text.h"
#include "tally/count/text_hash.h"

namespace tally {

// How far a key store may grow. The defaults are as far as its references
// reach: an entry is named by its offset in units of 8 bytes in 32 bits, and
// a slot is chosen by a 32-bit hash. A test takes less, as reaching them
// takes tens of gigabytes.
struct KeyStoreLimits {
  // Of the block of entries.
  size_t max_bytes =
      sizeof(size_t) > 4 ? size_t{0xFFFFFFFE} * 8 : size_t{0x7FFFFFF8};
  // Of the index, a power of two.
  size_t max_slots = sizeof(size_t) > 4 ? size_t{1} << 32 : size_t{1} << 28;
};

class KeyStore {
 public:
  using Limits = KeyStoreLimits;

  // Texts of at least this size are kept in blocks of their own.
  static constexpr size_t kOwnBlockSize = key_entry::kOwnBlockSize;

  // From this many keys on the index and the entries outgrow the
  // processor's first caches, and the lookups of many records at once run
  // in stages that ask for the memory of each ahead of it.
  static constexpr size_t kStagedFromKeys = 1 << 14;

  // An empty store whose hash is seeded with `seed`, drawn afresh for each
  // run, so that no data file can be made to send many texts to one slot,
  // and is of `algorithm`, the fastest this processor runs unless a test
  // chooses another.
  explicit KeyStore(
      uint64_t seed = RunSeed(), Limits limits = Limits(),
      TextHash::Algorithm algorithm = TextHash::UsableAlgorithms().back());
  ~KeyStore();
  KeyStore(const KeyStore&) = delete;
  KeyStore& operator=(const KeyStore&) = delete;

  // The hash of `text` (text_hash.h), and the same for `count` texts at once.
  uint32_t Hash(std::string_view text) const { return hash_(text); }
  void HashAll(const std::string_view* texts, size_t count,
               uint32_t* hashes) const {
    hash_.HashAll(texts, count, hashes);
  }

  // Counts one record whose text is `text`: adds 1 to the count of its key,
  // or appends the key with the count 1 when it is not there yet; returns
  // whether it appended the key. `hash` is Hash(text), or any other hash that
  // every record with this text is given. Raises EOutOfMemory when the store
  // cannot grow for a new key; the store is then as it was. Defined below, to
  // be built into the loop that counts records.
  bool AddRecord(std::string_view text, uint32_t hash);

  // Counts the records of texts[0] to texts[count-1], whose hashes are
  // hashes[0] to hashes[count-1], as AddRecord does, in order; calls
  // `new_key(text)` right after each key is appended. From kStagedFromKeys
  // keys on it asks early for the memory of each lookup, so that the waits
  // for it overlap instead of adding up. Raises what AddRecord and
  // `new_key` raise; the records before the one that failed are counted.
  template <class NewKey>
  void AddRecords(const std::string_view* texts, const uint32_t* hashes,
                  size_t count, NewKey&& new_key);

  // Counts the records of texts[0] to texts[count-1] as AddRecords does,
  // each with its text's hash, Hash(text); `hashes` is room for `count`
  // hashes, which it may use. Below kStagedFromKeys keys, with the AES
  // hash, it hashes and looks up each short text in one loop, with no hash
  // stored; from there on the prefetches need the hashes ahead, and it
  // hashes all first. Raises what AddRecords raises.
  template <class NewKey>
  void CountAll(const std::string_view* texts, size_t count, uint32_t* hashes,
                NewKey&& new_key);

  // How many distinct keys the store holds.
  size_t DistinctKeys() const { return keys_; }

  // How many bytes the entries of the keys take in their block, the texts
  // in blocks of their own not included.
  size_t EntryBytes() const { return used_; }

  // One key of the walk below: its text (the key without its double quotes)
  // and its count.
  struct KeyCount {
    std::string_view text;
    int64_t count;
  };

  // A walk over the keys in first-seen order. Valid until the store next
  // changes.
  class Iterator {
   public:
    KeyCount operator*() const;
    Iterator& operator++();
    bool operator==(const Iterator& other) const { return at_ == other.at_; }

   private:
    friend class KeyStore;
    Iterator(const char* at, const char* end) : at_(at), end_(end) {}
    const char* at_;
    const char* end_;  // of the entries, where the walk stops
  };
  Iterator begin() const { return Iterator(bytes_, bytes_ + used_); }
  Iterator end() const { return Iterator(bytes_ + used_, bytes_ + used_); }

  // Copies, for checks: the keys in first-seen order, each a text between
  // double quotes, and their counts in the same order.
  std::vector<std::string> Keys() const;
  std::vector<int64_t> Counts() const;

  // How many slots the index has now.
  size_t IndexSlots() const { return index_.Slots(); }

  // A check of the whole index, for tests: what is wrong with it, or "" when
  // every slot names a distinct entry whose text has the slot's hash by
  // `hash_of` (the hash each record of the text was given) and lies in the
  // probe for that hash, and every entry is named by a slot.
  std::string IndexFault(
      const std::function<uint32_t(std::string_view)>& hash_of) const;

  // Removes every key and gives back the memory of the entries and of the
  // index, but for an empty index of the size a store starts with. Needs no
  // memory, and raises nothing.
  void Clear();

  // A slot names an entry by its offset in units of key_entry::kAlign, plus
  // one, as 0 is an empty slot; the default limits keep every entry's
  // number within 32 bits.
  static constexpr uint32_t EntryNumberOf(size_t offset) {
    return static_cast<uint32_t>(offset / key_entry::kAlign + 1);
  }
  static constexpr size_t OffsetOfEntry(uint32_t entry) {
    return (entry - size_t{1}) * key_entry::kAlign;
  }

 private:
  // The index and the block as the lookups read them: copies, kept in
  // registers across the lookups of a piece, as the write of a count might
  // otherwise be taken to change the store's own members, and have them
  // read again for each record (doc/design.md, "the lookups' copies of the
  // index"). Valid until the store next appends a key.
  struct Lookup {
    KeyIndex::View index;
    char* bytes;
#if !defined(NDEBUG)
    size_t used;  // for the check of EntryOf
#endif

    char* EntryOf(uint32_t entry) const {
      assert(entry != 0 && OffsetOfEntry(entry) < used);
      return bytes + OffsetOfEntry(entry);
    }
    // The entry that holds `text`, whose form is `form` and hash `hash`, or
    // nullptr when there is none, `slot` then the empty slot where the probe
    // for it ended.
    char* Find(std::string_view text, uint8_t form, uint32_t hash,
               size_t& slot) const;

    // The staged lookup's second stage (key_index.h): the candidate entry
    // for `hash`, 0 or one that holds it, with its memory asked for as far
    // as a text of `size` would reach.
    uint32_t PrefetchCandidate(uint32_t hash, size_t size) const;
  };
  Lookup TheLookup() const;

  // AddRecord through `lookup`, which is TheLookup() and is so again after.
  bool AddRecord(Lookup& lookup, std::string_view text, uint32_t hash);

  // What CountShortWithAes did: it counted the records of texts[0] to
  // texts[counted-1], the last of them with a key it appended if
  // `appended`.
  struct ShortCount {
    size_t counted;
    bool appended;
  };
  // Counts the records of texts[0] to texts[count-1] as AddRecord does,
  // hashing each as Hash does, up to the first whose text is long or just
  // after the first whose key it appends. Built where the processor may
  // have AES instructions (key_store-aes.cc), and called where it has: the
  // halves of a text read for its hash are those compared with its entry's
  // bytes, and no hash is stored and read again: fewer instructions than
  // HashAll then AddRecords (doc/design.md, "the hash and the lookup in one
  // loop").
  ShortCount CountShortWithAes(const std::string_view* texts, size_t count);
  // That loop for the store's hash, or nullptr where it has none.
  using CountShort = ShortCount (KeyStore::*)(const std::string_view* texts,
                                              size_t count);
  static CountShort CountShortFor(TextHash::Algorithm algorithm);

  // The loops that count a piece's records, and which runs when: the one
  // place that chooses them.
  enum class CountLoop {
    // Each record looked up in turn, with no memory asked for ahead: below
    // kStagedFromKeys keys, where the index and the entries stay in the
    // caches (AddRecord).
    kOneByOne,
    // The same, with the hash computed in the loop (CountShortWithAes):
    // below kStagedFromKeys keys, where the hashes are not given and the
    // store's hash has such a loop.
    kHashing,
    // The staged lookup: from kStagedFromKeys keys on, the hashes computed
    // first (AddRecordsStaged).
    kStaged,
  };
  CountLoop LoopFor(bool hashes_given) const {
    if (keys_ >= kStagedFromKeys) return CountLoop::kStaged;
    return hashes_given || count_short_ == nullptr ? CountLoop::kOneByOne
                                                   : CountLoop::kHashing;
  }

  template <class NewKey>
  void AddRecordsOneByOne(const std::string_view* texts, const uint32_t* hashes,
                          size_t count, NewKey& new_key);
  template <class NewKey>
  void CountAllHashing(const std::string_view* texts, size_t count,
                       NewKey& new_key);
  // The staged lookup (doc/design.md): each record's lines of slots, then
  // its candidate's entry, asked for far enough ahead to cover a miss, as a
  // lookup past the caches would otherwise wait on two misses in turn.
  template <class NewKey>
  void AddRecordsStaged(const std::string_view* texts, const uint32_t* hashes,
                        size_t count, NewKey& new_key);

  // Appends the entry of `text`, whose form is `form`, and indexes it in the
  // empty slot `slot`, where the probe for `hash` ended. Kept out of
  // AddRecord, which runs for every record and most often finds its key.
  [[gnu::noinline]] void Append(std::string_view text, uint8_t form,
                                uint32_t hash, size_t slot);
  // Room for `size` more bytes of entries; the block may move.
  void Reserve(size_t size);
  // The pages of the block up to `needed` bytes, and some way past, mapped
  // ahead of the appends that write them.
  void PopulateFor(size_t needed);
  void FreeOwnBlocks();
  // Asserts the invariants above that cost no walk.
  void CheckInvariants() const;

  const Limits limits_;
  const TextHash hash_;
  const CountShort count_short_;
  // The entries, from malloc, with kMaxShortTextSize readable bytes more.
  char* bytes_ = nullptr;
  size_t used_ = 0;       // bytes of the block in use
  size_t capacity_ = 0;   // bytes of the block for entries
  size_t populated_ = 0;  // bytes of the block PopulateFor has gone past
  size_t keys_ = 0;
  size_t own_blocks_ = 0;  // entries whose text has a block of its own
  KeyIndex index_;
};

inline KeyStore::Lookup KeyStore::TheLookup() const {
  Lookup lookup;
  lookup.index = index_.view();
  lookup.bytes = bytes_;
#if !defined(NDEBUG)
  lookup.used = used_;
#endif
  return lookup;
}

inline char* KeyStore::Lookup::Find(std::string_view text, uint8_t form,
                                    uint32_t hash, size_t& slot) const {
  KeyIndex::Probe probe(index, hash);
  for (; probe.Next(); probe.Skip()) {
    char* at = EntryOf(probe.entry());
    if (key_entry::IsOf(at, text, form)) return at;
  }
  slot = probe.slot();
  return nullptr;
}

inline uint32_t KeyStore::Lookup::PrefetchCandidate(uint32_t hash,
                                                    size_t size) const {
  const uint32_t entry = index.Candidate(hash);
  // Entry 0 names none: the block's first entry stands in, without a
  // branch.
  const char* at = bytes + OffsetOfEntry(entry + (entry == 0));
  __builtin_prefetch(at);
  // A short text may run on into the next line of the cache.
  __builtin_prefetch(at + key_entry::kTextAt +
                     (size < kMaxShortTextSize ? size : kMaxShortTextSize));
  return entry;
}

inline bool KeyStore::AddRecord(Lookup& lookup, std::string_view text,
                                uint32_t hash) {
  const uint8_t form = key_entry::FormOf(text.size());
  size_t slot;
  if (char* at = lookup.Find(text, form, hash, slot)) {
    key_entry::CountOne(at);
    return false;
  }
  Append(text, form, hash, slot);
  lookup = TheLookup();
  return true;
}

inline bool KeyStore::AddRecord(std::string_view text, uint32_t hash) {
  Lookup lookup = TheLookup();
  return AddRecord(lookup, text, hash);
}

template <class NewKey>
void KeyStore::AddRecords(const std::string_view* texts, const uint32_t* hashes,
                          size_t count, NewKey&& new_key) {
  if (LoopFor(true) == CountLoop::kStaged) {
    AddRecordsStaged(texts, hashes, count, new_key);
  } else {
    AddRecordsOneByOne(texts, hashes, count, new_key);
  }
}

template <class NewKey>
void KeyStore::CountAll(const std::string_view* texts, size_t count,
                        uint32_t* hashes, NewKey&& new_key) {
  if (LoopFor(false) == CountLoop::kHashing) {
    CountAllHashing(texts, count, new_key);
  } else {
    HashAll(texts, count, hashes);
    AddRecords(texts, hashes, count, new_key);
  }
}

template <class NewKey>
void KeyStore::AddRecordsOneByOne(const std::string_view* texts,
                                  const uint32_t* hashes, size_t count,
                                  NewKey& new_key) {
  Lookup lookup = TheLookup();
  for (size_t i = 0; i < count; ++i) {
    if (AddRecord(lookup, texts[i], hashes[i])) [[unlikely]] {
      new_key(texts[i]);
    }
  }
}

template <class NewKey>
void KeyStore::CountAllHashing(const std::string_view* texts, size_t count,
                               NewKey& new_key) {
  // The loop with the hash built in stops after each new key, which is
  // reported here, and at each long text, which is counted here.
  for (size_t i = 0; i < count;) {
    const ShortCount done = (this->*count_short_)(texts + i, count - i);
    i += done.counted;
    if (done.appended) {
      new_key(texts[i - 1]);
    } else if (i < count) {
      if (AddRecord(texts[i], Hash(texts[i]))) new_key(texts[i]);
      ++i;
    }
  }
}

template <class NewKey>
void KeyStore::AddRecordsStaged(const std::string_view* texts,
                                const uint32_t* hashes, size_t count,
                                NewKey& new_key) {
  // How many records ahead of its lookup each stage asks for its memory:
  // far enough for a miss to arrive before the next stage reads it.
  constexpr size_t kHomeAhead = 64;
  constexpr size_t kEntryAhead = 32;
  Lookup lookup = TheLookup();
  // The candidate entries of the next kEntryAhead records, that of record i
  // at i % kEntryAhead. Entries never move in number, so a candidate stays
  // a key's entry, or 0, across the appends before its record.
  uint32_t candidates[kEntryAhead];
  // The first records' memory at once, as no earlier record asked for it.
  for (size_t i = 0; i < count && i < kHomeAhead; ++i) {
    lookup.index.PrefetchHome(hashes[i]);
  }
  for (size_t i = 0; i < count && i < kEntryAhead; ++i) {
    candidates[i] = lookup.PrefetchCandidate(hashes[i], texts[i].size());
  }
  for (size_t i = 0; i < count; ++i) {
    const std::string_view text = texts[i];
    const uint32_t candidate = candidates[i % kEntryAhead];
    if (i + kHomeAhead < count)
      lookup.index.PrefetchHome(hashes[i + kHomeAhead]);
    if (i + kEntryAhead < count) {
      candidates[i % kEntryAhead] = lookup.PrefetchCandidate(
          hashes[i + kEntryAhead], texts[i + kEntryAhead].size());
    }
    // Only a record whose candidate is not its key's entry walks the probe.
    if (candidate != 0) {
      char* at = lookup.EntryOf(candidate);
      if (key_entry::IsOf(at, text, key_entry::FormOf(text.size()))) {
        key_entry::CountOne(at);
        continue;
      }
    }
    if (AddRecord(lookup, text, hashes[i])) [[unlikely]] {
      new_key(text);
    }
  }
}

}  // namespace tally

#endif  // TALLY_TALLY_COUNT_KEY_STORE_H_
