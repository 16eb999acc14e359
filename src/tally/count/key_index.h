// The key store's hash index (key_store.h): open addressing with linear
// probing, each slot holding its key's 32-bit hash and the number that names
// its entry. The hash both chooses where the key's probe starts and rejects
// nearly every other key without touching its entry, so that growing the
// index never reads the entries. This file holds the slots, the probe, the
// stages in which the lookups of a piece ask for the index's memory ahead,
// and the growth; what an entry number means is the store's.
//
// What the index keeps true, asserted in debug builds: it has a power of two
// of slots, at least kInitialSlots, and more than it may hold keys
// (MustGrowFor), so that every probe ends at an empty slot.
#ifndef TALLY_TALLY_COUNT_KEY_INDEX_H_
#define TALLY_TALLY_COUNT_KEY_INDEX_H_

#include <cstddef>
#include <cstdint>

#include "platform/outside_instruction_region.h"

namespace tally {

// A slot of the index: the key's hash, and the number of its entry (0: the
// slot is empty).
struct KeySlot {
  uint32_t hash;
  uint32_t entry;
};

class KeyIndex {
 public:
  // The slots an index starts with, and has again after Clear.
  static constexpr size_t kInitialSlots = 1024;

  // While the index is smaller than this, it grows once it is 1/8 full, so
  // that probes rarely meet another key and their branches are predictable;
  // from this size on, once it is 3/4 full.
  static constexpr size_t kSparseBytes = 256 << 10;

  // An empty index of kInitialSlots slots, that may grow to `max_slots`, a
  // power of two. Raises EOutOfMemory when it cannot be had.
  explicit KeyIndex(size_t max_slots);
  ~KeyIndex();
  KeyIndex(const KeyIndex&) = delete;
  KeyIndex& operator=(const KeyIndex&) = delete;

  size_t Slots() const { return mask_ + 1; }

  // Whether it must grow before it indexes a key more than `keys`.
  bool MustGrowFor(size_t keys) const { return keys >= grow_at_; }
  // The most keys it holds at its size.
  size_t MostKeys() const { return grow_at_; }

  // Doubles the slots, every key in the slot its probe now ends at. Raises
  // EOutOfMemory when that passes the limit or cannot be had; the index is
  // then as it was.
  void Double();

  // The first empty slot of the probe for `hash`.
  size_t EmptySlot(uint32_t hash) const;
  // Fills the empty slot `slot`.
  void Fill(size_t slot, KeySlot key);

  // Empties the index and takes it back to kInitialSlots, in place: needs no
  // memory, and raises nothing.
  void Clear();

  // The slots and the mask as a piece's lookups read them, copied into
  // registers. Valid until the index next changes.
  struct View {
    // Four, as with more the first stage needs a second line of slots more
    // often than it finds keys past four (doc/design.md).
    static constexpr size_t kCandidateSlots = 4;

    const KeySlot* slots;
    size_t mask;

    // The stages in which a lookup asks for the index's memory ahead of it,
    // each once the memory the one before asked for has arrived; neither
    // changes anything. First the lines of the probe's first
    // kCandidateSlots slots:
    void PrefetchHome(uint32_t hash) const {
      __builtin_prefetch(&slots[hash & mask]);
      __builtin_prefetch(&slots[(hash + kCandidateSlots - 1) & mask]);
    }
    // then the entry of the first of the probe's first kCandidateSlots slots
    // that holds `hash` (0 when none does), chosen without a branch, as the
    // key's slot is one of those for nearly every key, and which of them
    // varies at random from record to record.
    uint32_t Candidate(uint32_t hash) const {
      const size_t home = hash & mask;
      uint32_t entry = 0;
      // From the last, so that the first that holds the hash is chosen. An
      // empty slot of hash 0 may be chosen, naming no entry: the slots
      // after it are not of the probe.
      for (size_t i = kCandidateSlots; i-- > 0;) {
        const KeySlot slot = slots[(home + i) & mask];
        entry = slot.hash == hash ? slot.entry : entry;
      }
      return entry;
    }
  };
  View view() const { return {slots_, mask_}; }

  // The probe for a hash through a view of the index: the entries whose
  // slots hold the hash, in turn, up to the first empty slot. A loop that
  // tells a key's entry from them its own way walks them so, and needs no
  // call per entry (as a test of its own, built for other instructions,
  // would take).
  class Probe {
   public:
    Probe(View index, uint32_t hash)
        : index_(index), hash_(hash), slot_(hash & index.mask) {}

    // Moves to the first slot from slot() on that holds the hash (true), or
    // to the empty slot where the probe ends (false).
    bool Next() {
      for (;; Skip()) {
        const KeySlot s = index_.slots[slot_];
        if (s.entry == 0) return false;
        if (s.hash == hash_) return true;
      }
    }
    // The entry of slot(), when Next() found it to hold the hash.
    uint32_t entry() const { return index_.slots[slot_].entry; }
    // Moves on past slot(), whose entry is not the key's.
    void Skip() { slot_ = (slot_ + 1) & index_.mask; }
    uint32_t hash() const { return hash_; }
    size_t slot() const { return slot_; }

   private:
    const View index_;
    const uint32_t hash_;
    size_t slot_;
  };

 private:
  // An empty array of `count` slots, a power of two; raises EOutOfMemory
  // when it passes the limit or cannot be had.
  KeySlot* NewSlots(size_t count) const;
  // Makes `slots`, `count` of them, the index; the array before is the
  // caller's to free.
  void Use(KeySlot* slots, size_t count);
  void CheckInvariants() const;

  const size_t max_slots_;
  KeySlot* slots_ = nullptr;  // from calloc
  size_t mask_ = 0;           // slots minus one
  size_t grow_at_ = 0;        // it grows before it holds more keys
};

}  // namespace tally

#endif  // TALLY_TALLY_COUNT_KEY_INDEX_H_
