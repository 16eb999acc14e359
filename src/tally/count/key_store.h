// The key store: the distinct keys of a run in the order in which each was
// first met, each with its count. The entries lie end to end in one block,
// each holding its text's size, its count and its bytes side by side; a hash
// index beside them names the entry of each key. A record whose key is
// there touches two places in memory, its index slot and its entry, and the
// result file is written in one sequential walk over the block.
//
// What the store keeps true between its calls, asserted in debug builds:
// - keys_ <= grow_at_ < IndexSlots(): the index always has empty slots, so
//   that every probe ends, and it doubles before a key would pass grow_at_;
// - used_ <= capacity_ <= limits_.max_bytes, and the block has
//   kMaxShortTextSize readable bytes past capacity_;
// - every entry begins at a multiple of kAlign, used_ included, and the
//   entries run end to end from bytes_ to bytes_ + used_;
// - every slot is empty or names an entry below used_, whose key's hash it
//   holds; no two slots name one entry.
// Every text handed to the store must have kMaxShortTextSize readable bytes
// from its start, even past its end (short_text.h), as a run of lines from
// LineReader has.
#ifndef TALLY_TALLY_COUNT_KEY_STORE_H_
#define TALLY_TALLY_COUNT_KEY_STORE_H_

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/outside_instruction_region.h"
#include "platform/process.h"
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

  // Texts of at least this size are kept in blocks of their own, the entry
  // naming them: the block of entries then never holds a huge key, which
  // would be moved or remapped whenever the block grows after it.
  static constexpr size_t kOwnBlockSize = 1 << 20;

  // Past this many keys the index and the entries outgrow the processor's
  // caches, and AddRecords asks for the memory of each lookup ahead of it.
  static constexpr size_t kPrefetchFromKeys = 1 << 14;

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
  // `new_key(text)` right after each key is appended. Past
  // kPrefetchFromKeys keys it asks early for the memory of each lookup, so
  // that the waits for it overlap instead of adding up. Raises what
  // AddRecord and `new_key` raise; the records before the one that failed
  // are counted.
  template <class NewKey>
  void AddRecords(const std::string_view* texts, const uint32_t* hashes,
                  size_t count, NewKey&& new_key);

  // Counts the records of texts[0] to texts[count-1] as AddRecords does,
  // each with its text's hash, Hash(text); `hashes` is room for `count`
  // hashes, which it may use. Below kPrefetchFromKeys keys, with the AES
  // hash, it hashes and looks up each short text in one loop, with no hash
  // stored; past them the prefetches need the hashes ahead, and it hashes
  // all first. Raises what AddRecords raises.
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
  size_t IndexSlots() const { return mask_ + 1; }

  // Removes every key and gives back the memory of the entries and of the
  // index, but for an empty index of the size a store starts with. Needs no
  // memory, and raises nothing.
  void Clear();

 private:
  // An entry lies at an offset of the block that is a multiple of kAlign:
  // its count (8 bytes), then a byte that gives the form of its text, then
  // the text. A form below kLongForm is the text's size, and the text
  // follows at once: an entry of a text of up to 7 bytes takes 16 bytes, one
  // of up to 23 bytes 32. A text of kLongForm bytes or more has its size in 4
  // bytes at kSizeAt, the text at kLongTextAt; one of kOwnBlockSize or more
  // is in a block of its own, named by an OwnBlock at kOwnBlockAt.
  static constexpr size_t kFormAt = 8;
  static constexpr size_t kTextAt = 9;
  static constexpr uint8_t kLongForm = 254;
  static constexpr uint8_t kOwnBlockForm = 255;
  static constexpr size_t kSizeAt = 12;
  static constexpr size_t kLongTextAt = 16;
  static constexpr size_t kOwnBlockAt = 16;
  struct OwnBlock {
    size_t size;
    char* bytes;
  };
  static_assert(kMaxShortTextSize < kLongForm);

  // The slot of the index: the key's hash and where its entry is, as the
  // entry's offset in units of kAlign plus one (0: the slot is empty).
  struct Slot {
    uint32_t hash;
    uint32_t entry;
  };
  static constexpr size_t kAlign = 8;

  // While the index is smaller than this, it grows once it is 1/8 full, so
  // that probes rarely meet another key and their branches are predictable;
  // from this size on, once it is 3/4 full.
  static constexpr size_t kSparseIndexBytes = 256 << 10;

  // The form an entry records for a text of `size` bytes, and the bytes
  // of the entry of a text of that form and size.
  static uint8_t FormOf(size_t size) {
    if (size < kLongForm) return static_cast<uint8_t>(size);
    return size < kOwnBlockSize ? kLongForm : kOwnBlockForm;
  }
  static size_t EntryBytesOf(uint8_t form, size_t size);
  // The bytes of the entry at `at`.
  static size_t EntryBytesAt(const char* at) {
    return EntryBytesOf(FormAt(at), TextOf(at).size());
  }
  static uint8_t FormAt(const char* at) {
    return static_cast<uint8_t>(at[kFormAt]);
  }
  static std::string_view TextOf(const char* at);
  static int64_t CountOf(const char* at) {
    int64_t count;
    std::memcpy(&count, at, sizeof(count));
    return count;
  }

  // Whether the entry at `at`, whose form is that of `text`, holds `text`.
  // Short texts are compared whole (short_text.h), as a call of memcmp would
  // cost more than they do.
  static bool Holds(const char* at, std::string_view text) {
    if (text.size() <= kMaxShortTextSize) {
      return SameShortBytes(at + kTextAt, text.data(), text.size());
    }
    return HoldsLong(at, text);
  }
  static bool HoldsLong(const char* at, std::string_view text);

  // Adds 1 to the count of the entry at `at`, whose offset is a multiple of
  // kAlign, as is its count's.
  static void CountOne(char* at) { ++*reinterpret_cast<int64_t*>(at); }

  // The index and the block as the lookups read them: copies, kept in
  // registers across the lookups of a piece, as the write of a count might
  // otherwise be taken to change the store's own members, and have them
  // read again for each record (W1: 0.984 of the run's instructions, 0.987
  // of its time in 21 paired rounds). Valid until the store next appends a
  // key.
  struct Lookup {
    const Slot* slots;
    size_t mask;
    char* bytes;
    size_t used;  // for the checks of debug builds

    char* EntryOf(Slot slot) const {
      assert(slot.entry != 0 && (slot.entry - size_t{1}) * kAlign < used);
      return bytes + (slot.entry - size_t{1}) * kAlign;
    }
    // The entry that holds `text`, whose form is `form` and hash `hash`, or
    // nullptr when there is none, `slot` then the empty slot where the probe
    // for it ended.
    char* Find(std::string_view text, uint8_t form, uint32_t hash,
               size_t& slot) const;

    // The stages of the prefetches of AddRecords, each once the memory the
    // last one asked for has arrived: the slot where the probe for `hash`
    // starts, then the entry of the slot that holds `hash` among the first
    // 1 + kNextSlots of that probe, read as far as a text of `size` would
    // reach. Neither changes anything.
    void PrefetchSlot(uint32_t hash) const {
      __builtin_prefetch(&slots[hash & mask]);
    }
    // The slot of the key is most often the first of its probe, or, once
    // the index is more than half full, one of the next few, which came into
    // the cache with it. PrefetchEntry reads `kNextSlots` of those: below
    // half full, reading them costs more than it saves.
    template <int kNextSlots>
    void PrefetchEntry(uint32_t hash, size_t size) const;
  };
  Lookup TheLookup() const { return {slots_, mask_, bytes_, used_}; }

  // The probe for a hash through a lookup's index: the entries whose slots
  // hold the hash, in turn, up to the first empty slot. A loop that tells a
  // key's entry from them its own way walks them so, and needs no call per
  // entry (as a test of its own, built for other instructions, would take).
  class Probe {
   public:
    Probe(const Lookup& lookup, uint32_t hash)
        : lookup_(lookup), hash_(hash), slot_(hash & lookup.mask) {}

    // Moves to the first slot from slot() on that holds the hash (true), or
    // to the empty slot where the probe ends (false).
    bool Next() {
      for (;; Skip()) {
        const Slot s = lookup_.slots[slot_];
        if (s.entry == 0) return false;
        if (s.hash == hash_) return true;
      }
    }
    // The entry of slot(), when Next() found it to hold the hash.
    char* Entry() const { return lookup_.EntryOf(lookup_.slots[slot_]); }
    // Moves on past slot(), whose entry is not the key's.
    void Skip() { slot_ = (slot_ + 1) & lookup_.mask; }
    uint32_t hash() const { return hash_; }
    size_t slot() const { return slot_; }

   private:
    const Lookup& lookup_;
    const uint32_t hash_;
    size_t slot_;
  };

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
  // have AES instructions, and called where it has: the halves of a text
  // read for its hash are those compared with its entry's bytes, and no
  // hash is stored and read again. W1: 0.901 of the run's instructions, the
  // whole count in 0.96 of the time (11 paired rounds of tally_stage_times),
  // against HashAll then AddRecords; W2, whose lookups wait on memory, the
  // same time.
  ShortCount CountShortWithAes(const std::string_view* texts, size_t count);
  // That loop for the store's hash, or nullptr where it has none.
  using CountShort = ShortCount (KeyStore::*)(const std::string_view* texts,
                                              size_t count);
  static CountShort CountShortFor(TextHash::Algorithm algorithm);

  // The loop of AddRecords past kPrefetchFromKeys keys.
  template <int kNextSlots, class NewKey>
  void AddRecordsPrefetching(const std::string_view* texts,
                             const uint32_t* hashes, size_t count,
                             NewKey& new_key);

  // Appends the entry of `text`, whose form is `form`, and indexes it in the
  // empty slot `slot`, where the probe for `hash` ended. Kept out of
  // AddRecord, which runs for every record and most often finds its key.
  [[gnu::noinline]] void Append(std::string_view text, uint8_t form,
                                uint32_t hash, size_t slot);
  // Room for `size` more bytes of entries; the block may move.
  void Reserve(size_t size);
  // The first empty slot of the probe for `hash`.
  size_t EmptySlot(uint32_t hash) const;
  // An empty index of `slot_count` slots, a power of two; raises
  // EOutOfMemory when it passes the limit or cannot be had.
  Slot* NewIndex(size_t slot_count);
  // Makes `slots`, from NewIndex, the index; the one before is the caller's
  // to free.
  void UseIndex(Slot* slots, size_t slot_count);
  // A new index of `slot_count` slots holding every key.
  void Rehash(size_t slot_count);
  void FreeOwnBlocks();
  // Asserts the invariants above that cost no walk.
  void CheckInvariants() const;

  const Limits limits_;
  const TextHash hash_;
  const CountShort count_short_;
  // The entries, from malloc, with kMaxShortTextSize readable bytes more.
  char* bytes_ = nullptr;
  size_t used_ = 0;      // bytes of the block in use
  size_t capacity_ = 0;  // bytes of the block for entries
  size_t keys_ = 0;
  size_t own_blocks_ = 0;  // entries whose text has a block of its own
  Slot* slots_ = nullptr;  // from calloc
  size_t mask_ = 0;        // slots minus one
  size_t grow_at_ = 0;     // the index grows before it holds more keys
};

inline char* KeyStore::Lookup::Find(std::string_view text, uint8_t form,
                                    uint32_t hash, size_t& slot) const {
  Probe probe(*this, hash);
  for (; probe.Next(); probe.Skip()) {
    char* at = probe.Entry();
    if (FormAt(at) == form && Holds(at, text)) return at;
  }
  slot = probe.slot();
  return nullptr;
}

inline bool KeyStore::AddRecord(Lookup& lookup, std::string_view text,
                                uint32_t hash) {
  const uint8_t form = FormOf(text.size());
  size_t slot;
  if (char* at = lookup.Find(text, form, hash, slot)) {
    CountOne(at);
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

template <int kNextSlots>
void KeyStore::Lookup::PrefetchEntry(uint32_t hash, size_t size) const {
  size_t slot = hash & mask;
  Slot s = slots[slot];
  for (int next = 0; next < kNextSlots && s.entry != 0 && s.hash != hash;
       ++next) {
    slot = (slot + 1) & mask;
    s = slots[slot];
  }
  if (s.entry == 0) return;
  const char* at = EntryOf(s);
  __builtin_prefetch(at);
  // A short text may run on into the next line of the cache.
  __builtin_prefetch(at + kTextAt +
                     (size < kMaxShortTextSize ? size : kMaxShortTextSize));
}

template <class NewKey>
void KeyStore::AddRecords(const std::string_view* texts, const uint32_t* hashes,
                          size_t count, NewKey&& new_key) {
  if (keys_ < kPrefetchFromKeys) {
    Lookup lookup = TheLookup();
    for (size_t i = 0; i < count; ++i) {
      if (AddRecord(lookup, texts[i], hashes[i])) [[unlikely]] {
        new_key(texts[i]);
      }
    }
  } else if (keys_ > IndexSlots() / 2) {
    AddRecordsPrefetching<3>(texts, hashes, count, new_key);
  } else {
    AddRecordsPrefetching<0>(texts, hashes, count, new_key);
  }
}

template <class NewKey>
void KeyStore::CountAll(const std::string_view* texts, size_t count,
                        uint32_t* hashes, NewKey&& new_key) {
  if (count_short_ == nullptr || keys_ >= kPrefetchFromKeys) {
    HashAll(texts, count, hashes);
    AddRecords(texts, hashes, count, new_key);
    return;
  }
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

template <int kNextSlots, class NewKey>
void KeyStore::AddRecordsPrefetching(const std::string_view* texts,
                                     const uint32_t* hashes, size_t count,
                                     NewKey& new_key) {
  // How many records ahead of its lookup each kind of memory is asked for.
  constexpr size_t kSlotAhead = 16;
  constexpr size_t kEntryAhead = 8;
  Lookup lookup = TheLookup();
  // The first records' slots at once, as no earlier record asked for them.
  for (size_t i = 0; i < count && i < kSlotAhead; ++i) {
    lookup.PrefetchSlot(hashes[i]);
  }
  for (size_t i = 0; i < count; ++i) {
    if (i + kSlotAhead < count) lookup.PrefetchSlot(hashes[i + kSlotAhead]);
    if (i + kEntryAhead < count) {
      lookup.PrefetchEntry<kNextSlots>(hashes[i + kEntryAhead],
                                       texts[i + kEntryAhead].size());
    }
    if (AddRecord(lookup, texts[i], hashes[i])) [[unlikely]] {
      new_key(texts[i]);
    }
  }
}

}  // namespace tally

#endif  // TALLY_TALLY_COUNT_KEY_STORE_H_
