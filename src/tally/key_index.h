// A hash index over the keys of the tally. KeyList keeps the distinct keys in
// the order in which each was first met; the index beside it finds a record's
// key in expected constant time, so that the run never searches KeyList.
#ifndef TALLY_TALLY_KEY_INDEX_H_
#define TALLY_TALLY_KEY_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/string_list.h"

namespace tally {

class KeyIndex {
 public:
  static constexpr size_t kNotFound = static_cast<size_t>(-1);

  // Indexes the keys of `key_list`, which must outlive the index. Each key is
  // a record's text with a double quote before and after it.
  explicit KeyIndex(const TStringList& key_list);

  // The hash of `text` that Find and the prefetches take.
  static uint64_t Hash(std::string_view text);

  // The position in the key list of the key whose text is `text` (with
  // `hash` = Hash(text)), or kNotFound. After kNotFound, the caller appends
  // that key to the key list and calls AddLast before any other call.
  size_t Find(std::string_view text, uint64_t hash);

  // Hints for a caller about to look up many texts: asking early for the
  // memory that Find will read hides the wait for it when the index is
  // larger than the caches. First the slot of `hash`; then, once that has
  // arrived, the key list entry the slot names, whose position is returned
  // (kNotFound when the slot is empty). Neither changes anything.
  void PrefetchSlot(uint64_t hash) const;
  size_t PrefetchEntry(uint64_t hash) const;

  // Indexes the key last appended to the key list. Raises EOutOfMemory when
  // the index cannot grow.
  void AddLast();

 private:
  struct Slot {
    uint32_t tag;       // high half of the key's hash
    uint32_t position;  // position in the key list plus one; 0: empty
  };

  // The slot where the probe for a key with this tag starts.
  size_t Home(uint32_t tag) const { return tag & mask_; }
  void Rehash(size_t slot_count);

  const TStringList& key_list_;
  std::vector<Slot> slots_;
  size_t mask_;
  size_t used_ = 0;
  uint32_t last_tag_ = 0;   // the tag of the text of the last Find
  size_t last_slot_ = 0;    // where the last Find stopped
};

}  // namespace tally

#endif  // TALLY_TALLY_KEY_INDEX_H_
