// The key store's index (key_index.h): its memory and its growth.
#include "tally/count/key_index.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

#include "platform/exceptions.h"
#include "platform/memory.h"

namespace tally {

KeyIndex::KeyIndex(size_t max_slots) : max_slots_(max_slots) {
  Use(NewSlots(kInitialSlots), kInitialSlots);
}

KeyIndex::~KeyIndex() { std::free(slots_); }

void KeyIndex::Double() {
  KeySlot* const old = slots_;
  const size_t old_count = Slots();
  Use(NewSlots(2 * old_count), 2 * old_count);
  for (size_t i = 0; i < old_count; ++i) {
    if (old[i].entry != 0) slots_[EmptySlot(old[i].hash)] = old[i];
  }
  std::free(old);
}

size_t KeyIndex::EmptySlot(uint32_t hash) const {
  size_t slot = hash & mask_;
  while (slots_[slot].entry != 0) slot = (slot + 1) & mask_;
  return slot;
}

void KeyIndex::Fill(size_t slot, KeySlot key) {
  assert(slot <= mask_ && slots_[slot].entry == 0 && key.entry != 0);
  slots_[slot] = key;
}

void KeyIndex::Clear() {
  // The index shrinks in place to the size it starts with, which needs no
  // memory: when the system will not shrink the block, its first slots
  // serve.
  if (void* smaller = std::realloc(slots_, kInitialSlots * sizeof(KeySlot))) {
    slots_ = static_cast<KeySlot*>(smaller);
  }
  std::memset(slots_, 0, kInitialSlots * sizeof(KeySlot));
  Use(slots_, kInitialSlots);
}

KeySlot* KeyIndex::NewSlots(size_t count) const {
  if (count > max_slots_) Raise(EOutOfMemory());
  KeySlot* slots = static_cast<KeySlot*>(std::calloc(count, sizeof(KeySlot)));
  if (slots == nullptr) Raise(EOutOfMemory());
  // A large index is read at random, so large pages spare most of its
  // address translations (doc/design.md, "large pages for the store's
  // index").
  if (count * sizeof(KeySlot) >= kLargeBlockSize) {
    AdviseLargeBlock(slots, count * sizeof(KeySlot));
  }
  return slots;
}

void KeyIndex::Use(KeySlot* slots, size_t count) {
  slots_ = slots;
  mask_ = count - 1;
  grow_at_ = count * sizeof(KeySlot) < kSparseBytes ? count / 8 : count / 4 * 3;
  CheckInvariants();
}

void KeyIndex::CheckInvariants() const {
  assert(Slots() >= kInitialSlots && Slots() <= max_slots_);
  assert((Slots() & mask_) == 0);  // a power of two, as the mask needs
  assert(grow_at_ < Slots());
}

}  // namespace tally
