// Open addressing with linear probing. A slot holds its key's 32-bit hash,
// which both chooses where the key's probe starts and rejects nearly every
// other key without touching its bytes, and the key's position in the key
// list. As a slot alone says where it belongs, growing the table
// never reads the keys.
#include "tally/count/key_index.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/exceptions.h"

namespace tally {

namespace {

constexpr size_t kInitialSlots = 1024;

}  // namespace

// The string list's layout, opened to the index alone: where the bounds of
// string `index` are kept, which reading the string touches first.
struct StringListLayout {
  static const size_t* BoundsOf(const TStringList& list, size_t index) {
    return &list.bounds_[index];
  }
};

KeyIndex::KeyIndex(TStringList& key_list, size_t max_keys, uint64_t seed)
    : key_list_(key_list),
      max_keys_(std::min(max_keys, kMaxKeys)),
      hash_(seed) {
  Rehash(kInitialSlots);
}

uint32_t KeyIndex::Hash(std::string_view text) const { return hash_(text); }

void KeyIndex::HashAll(const std::string_view* texts, size_t count,
                       uint32_t* hashes) const {
  hash_.HashAll(texts, count, hashes);
}

void KeyIndex::PrefetchSlot(uint32_t hash) const {
  __builtin_prefetch(&slots_[Home(hash)]);
}

size_t KeyIndex::PrefetchEntry(uint32_t hash) const {
  const Slot& s = slots_[Home(hash)];
  if (s.position == 0) return kNotFound;
  __builtin_prefetch(StringListLayout::BoundsOf(key_list_, s.position - 1));
  return s.position - 1;
}

void KeyIndex::PrefetchKey(size_t position) const {
  __builtin_prefetch(key_list_[position].data());
}

size_t KeyIndex::Append(std::string_view text, uint32_t tag, size_t slot) {
  const size_t position = key_list_.Count();
  if (position >= max_keys_) Raise<EOutOfMemory>();
  // The table grows once it is past half full, so that probes stay short;
  // it does so on the way in of the next key rather than on the way out of
  // this one, after the key list and the counts have grown for this one.
  // Growing in that order leaves the allocator fewer freed blocks it cannot
  // hand back, and the run's peak memory lower.
  if (used_ * 2 > slots_.size()) {
    Rehash(slots_.size() * 2);
    slot = EmptySlot(tag);
  }
  key_list_.Add({"\"", text, "\""});
  slots_[slot] = Slot{tag, static_cast<uint32_t>(position + 1)};
  ++used_;
  return position;
}

size_t KeyIndex::EmptySlot(uint32_t tag) const {
  size_t slot = Home(tag);
  while (slots_[slot].position != 0) slot = (slot + 1) & mask_;
  return slot;
}

void KeyIndex::Rehash(size_t slot_count) {
  if (slot_count > std::numeric_limits<size_t>::max() / sizeof(Slot)) {
    Raise<EOutOfMemory>();
  }
  std::vector<Slot> old;
  old.swap(slots_);
  slots_.assign(slot_count, Slot{0, 0});
  mask_ = slot_count - 1;
  for (const Slot& s : old) {
    if (s.position != 0) slots_[EmptySlot(s.tag)] = s;
  }
}

}  // namespace tally
