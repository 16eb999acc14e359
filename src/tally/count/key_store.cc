// The key store's calls (key_store.h). The block of entries grows in place
// where the system can (realloc remaps the pages of a large block), so that
// its entries are never held twice.
#include "tally/count/key_store.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>

#include "platform/exceptions.h"
#include "platform/memory.h"

namespace tally {

KeyStore::KeyStore(uint64_t seed, Limits limits, TextHash::Algorithm algorithm)
    : limits_(limits),
      hash_(seed, algorithm),
      count_short_(CountShortFor(algorithm)),
      index_(limits.max_slots) {
  CheckInvariants();
}

KeyStore::~KeyStore() {
  FreeOwnBlocks();
  std::free(bytes_);
}

KeyStore::CountShort KeyStore::CountShortFor(
    [[maybe_unused]] TextHash::Algorithm algorithm) {
#if defined(TALLY_HASH_AES)
  if (algorithm == TextHash::Algorithm::kAes)
    return &KeyStore::CountShortWithAes;
#endif
  return nullptr;
}

KeyStore::KeyCount KeyStore::Iterator::operator*() const {
  return {key_entry::TextOf(at_), key_entry::CountOf(at_)};
}

KeyStore::Iterator& KeyStore::Iterator::operator++() {
  assert(at_ < end_ &&
         reinterpret_cast<uintptr_t>(at_) % key_entry::kAlign == 0);
  at_ = key_entry::Next(at_);
  assert(at_ <= end_);
  return *this;
}

std::vector<std::string> KeyStore::Keys() const {
  std::vector<std::string> keys;
  for (KeyCount key : *this) {
    keys.push_back("\"" + std::string(key.text) + "\"");
  }
  return keys;
}

std::vector<int64_t> KeyStore::Counts() const {
  std::vector<int64_t> counts;
  for (KeyCount key : *this) counts.push_back(key.count);
  return counts;
}

std::string KeyStore::IndexFault(
    const std::function<uint32_t(std::string_view)>& hash_of) const {
  // Each entry's offset, and whether a slot named it yet.
  std::unordered_map<size_t, bool> named;
  for (const char* at = bytes_; at != bytes_ + used_;
       at = key_entry::Next(at)) {
    named.emplace(at - bytes_, false);
  }
  const KeyIndex::View index = index_.view();
  for (size_t slot = 0; slot < IndexSlots(); ++slot) {
    const KeySlot s = index.slots[slot];
    if (s.entry == 0) continue;
    const std::string at = "slot " + std::to_string(slot) + ": ";
    auto entry = named.find(OffsetOfEntry(s.entry));
    if (entry == named.end()) return at + "names no entry";
    if (entry->second) return at + "names an entry another slot names";
    entry->second = true;
    if (hash_of(key_entry::TextOf(bytes_ + entry->first)) != s.hash) {
      return at + "holds another hash than its entry's text";
    }
    for (size_t i = s.hash & index.mask; i != slot; i = (i + 1) & index.mask) {
      if (index.slots[i].entry == 0) return at + "lies past its probe's end";
    }
  }
  for (const auto& [offset, is_named] : named) {
    if (!is_named)
      return "the entry at " + std::to_string(offset) + " is named by no slot";
  }
  return "";
}

void KeyStore::Append(std::string_view text, uint8_t form, uint32_t hash,
                      size_t slot) {
  const size_t entry_bytes = key_entry::BytesOf(form, text.size());
  // The entries grow first, then the index, then the text's own block, each
  // only once the last has succeeded; what fails leaves the keys as they
  // were. Growing the index after the entries leaves the allocator fewer
  // freed blocks it cannot hand back, and the run's peak memory lower.
  Reserve(entry_bytes);
  if (index_.MustGrowFor(keys_)) {
    index_.Double();
    slot = index_.EmptySlot(hash);
  }
  // A slot names any entry within the limits in 32 bits.
  assert(used_ + entry_bytes <= capacity_ &&
         OffsetOfEntry(EntryNumberOf(used_)) == used_);
  key_entry::Write(bytes_ + used_, text, form);
  if (form == key_entry::kOwnBlockForm) ++own_blocks_;
  index_.Fill(slot, KeySlot{hash, EntryNumberOf(used_)});
  used_ += entry_bytes;
  ++keys_;
  CheckInvariants();
}

void KeyStore::Reserve(size_t size) {
  if (size > limits_.max_bytes - used_) Raise(EOutOfMemory());
  const size_t needed = used_ + size;
  if (needed > capacity_) {
    // The block ends in kMaxShortTextSize readable bytes, which a short
    // text's compare may read.
    const size_t capacity = std::min(GrownCapacity(needed), limits_.max_bytes);
    bytes_ = Reallocate(bytes_, capacity, kMaxShortTextSize);
    capacity_ = capacity;
  }
  if (needed > populated_) PopulateFor(needed);
}

void KeyStore::PopulateFor(size_t needed) {
  // Pages mapped a step at a time, as a fault on each fresh page's first
  // write costs more than the page itself; in a large block only, where
  // most of the run's fresh pages are, and no more than a step ahead, so
  // that the run's peak memory stays that of the entries.
  constexpr size_t kPopulateStep = 64 << 10;
  const size_t end =
      std::min(capacity_, std::max(needed, populated_ + kPopulateStep));
  if (capacity_ >= kLargeBlockSize) {
    PopulatePages(bytes_ + populated_, end - populated_);
  }
  populated_ = end;
}

void KeyStore::FreeOwnBlocks() {
  if (own_blocks_ == 0) return;
  for (const char* at = bytes_; at != bytes_ + used_;
       at = key_entry::Next(at)) {
    if (key_entry::FormAt(at) == key_entry::kOwnBlockForm) {
      key_entry::FreeOwnBlock(at);
    }
  }
  own_blocks_ = 0;
}

void KeyStore::CheckInvariants() const {
  assert(keys_ <= index_.MostKeys());
  assert(used_ <= capacity_ && capacity_ <= limits_.max_bytes);
  assert(populated_ <= capacity_);
  assert(used_ % key_entry::kAlign == 0 &&
         (bytes_ != nullptr || capacity_ == 0));
  assert(own_blocks_ <= keys_);
}

void KeyStore::Clear() {
  FreeOwnBlocks();
  std::free(bytes_);
  bytes_ = nullptr;
  used_ = capacity_ = populated_ = keys_ = 0;
  index_.Clear();
  CheckInvariants();
}

}  // namespace tally
