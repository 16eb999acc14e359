// The key list and its hash index. KeyList keeps the distinct keys in the
// order in which each was first met; the index beside it finds a record's
// key in expected constant time, so that the run never searches KeyList, and
// appends the keys it does not find.
#ifndef TALLY_TALLY_COUNT_KEY_INDEX_H_
#define TALLY_TALLY_COUNT_KEY_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/process.h"
#include "platform/string_list.h"
#include "tally/count/short_text.h"
#include "tally/count/text_hash.h"

namespace tally {

class KeyIndex {
 public:
  static constexpr size_t kNotFound = static_cast<size_t>(-1);

  // The most keys an index holds: a slot names its key's position in 32 bits.
  static constexpr size_t kMaxKeys = 0xFFFFFFFF;

  // An index over `key_list`, which must be empty, must outlive the index and
  // must change only through it meanwhile. Each key is a record's text with
  // a double quote before and after it. It holds at most `max_keys` keys (at
  // most kMaxKeys; tests take fewer, as reaching kMaxKeys takes billions).
  // Its hash is seeded with `seed`, drawn afresh for each run, so that no
  // data file can be made to send many texts to one slot.
  explicit KeyIndex(TStringList& key_list, size_t max_keys = kMaxKeys,
                    uint64_t seed = RunSeed());

  // Texts up to this size are read whole, a few words at a time: the
  // kShortText bytes from the start of any text given to Hash, HashAll and
  // FindOrAppend must be readable, even past its end, as they are in a run
  // of lines from LineReader.
  static constexpr size_t kShortText = tally::kShortText;
  static_assert(TStringList::kReadAhead >= kShortText);

  // The hash of `text` that FindOrAppend and the prefetches take
  // (text_hash.h), and the same for `count` texts at once.
  uint32_t Hash(std::string_view text) const;
  void HashAll(const std::string_view* texts, size_t count,
               uint32_t* hashes) const;

  struct Lookup {
    size_t position;  // of the text's key in the key list
    bool is_new;      // the key was not there, and has just been appended
  };

  // Looks up the key of `text` (with `hash` = Hash(text)); a text not met
  // before has its key appended to the key list. Raises EOutOfMemory when the
  // list or the index cannot grow, and when the index already holds its most
  // keys; the keys it holds are then kept as they were. Defined below, to be
  // built into the loop that counts records.
  Lookup FindOrAppend(std::string_view text, uint32_t hash);

  // Hints for a caller about to look up many texts: asking early for the
  // memory that FindOrAppend will read hides the wait for it when the keys
  // outgrow the caches. In three stages, each once the memory the last one
  // asked for has arrived: the slot of `hash`; then the key list entry the
  // slot names, whose position is returned (kNotFound when the slot is
  // empty); then the bytes of the key at `position`. None changes anything.
  void PrefetchSlot(uint32_t hash) const;
  size_t PrefetchEntry(uint32_t hash) const;
  void PrefetchKey(size_t position) const;

 private:
  struct Slot {
    uint32_t tag;       // the key's hash
    uint32_t position;  // position in the key list plus one; 0: empty
  };

  // The slot where the probe for a key with this tag starts.
  size_t Home(uint32_t tag) const { return tag & mask_; }

  // Appends the key of `text` to the key list and indexes it in the empty
  // slot `slot`, where the probe for `tag` ended. Returns its position. Kept
  // out of FindOrAppend, which runs for every record and most often finds.
  [[gnu::noinline]] size_t Append(std::string_view text, uint32_t tag,
                                  size_t slot);

  // The first empty slot of the probe for `tag`.
  size_t EmptySlot(uint32_t tag) const;
  void Rehash(size_t slot_count);

  TStringList& key_list_;
  const size_t max_keys_;
  const TextHash hash_;
  std::vector<Slot> slots_;
  size_t mask_;
  size_t used_ = 0;
};

// Whether `key`, a stored key, is `text` between two double quotes. Short
// texts are compared whole (short_text.h), as a call of memcmp would cost
// more than they do.
inline bool IsKeyOf(std::string_view key, std::string_view text) {
  if (key.size() != text.size() + 2) return false;
  if (text.size() <= kShortText) {
    return SameShortBytes(key.data() + 1, text.data(), text.size());
  }
  return std::memcmp(key.data() + 1, text.data(), text.size()) == 0;
}

inline KeyIndex::Lookup KeyIndex::FindOrAppend(std::string_view text,
                                               uint32_t tag) {
  size_t slot = Home(tag);
  for (;; slot = (slot + 1) & mask_) {
    const Slot& s = slots_[slot];
    if (s.position == 0) break;
    if (s.tag == tag && IsKeyOf(key_list_[s.position - 1], text)) {
      return {s.position - 1, false};
    }
  }
  return {Append(text, tag, slot), true};
}

}  // namespace tally

#endif  // TALLY_TALLY_COUNT_KEY_INDEX_H_
