// The block of entries grows in place where the system can (realloc remaps
// the pages of a large block), so that its entries are never held twice.
// The index uses open addressing with linear probing; a slot holds its key's
// 32-bit hash, which both chooses where the key's probe starts and rejects
// nearly every other key without touching its entry, so that growing the
// index never reads the entries.
#include "tally/count/key_store.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/exceptions.h"
#include "platform/memory.h"

namespace tally {

namespace {

constexpr size_t kInitialSlots = 1024;

size_t AlignUp(size_t size, size_t align) {
  return (size + align - 1) & ~(align - 1);
}

}  // namespace

KeyStore::KeyStore(uint64_t seed, Limits limits, TextHash::Algorithm algorithm)
    : limits_(limits),
      hash_(seed, algorithm),
      count_short_(CountShortFor(algorithm)) {
  UseIndex(NewIndex(kInitialSlots), kInitialSlots);
  CheckInvariants();
}

KeyStore::~KeyStore() {
  FreeOwnBlocks();
  std::free(bytes_);
  std::free(slots_);
}

KeyStore::CountShort KeyStore::CountShortFor(
    [[maybe_unused]] TextHash::Algorithm algorithm) {
#if defined(TALLY_HASH_AES)
  if (algorithm == TextHash::Algorithm::kAes)
    return &KeyStore::CountShortWithAes;
#endif
  return nullptr;
}

size_t KeyStore::EntryBytesOf(uint8_t form, size_t size) {
  assert(form == FormOf(size));
  switch (form) {
    case kOwnBlockForm: return AlignUp(kOwnBlockAt + sizeof(OwnBlock), kAlign);
    case kLongForm: return AlignUp(kLongTextAt + size, kAlign);
    default: return AlignUp(kTextAt + size, kAlign);
  }
}

std::string_view KeyStore::TextOf(const char* at) {
  const uint8_t form = FormAt(at);
  if (form < kLongForm) return {at + kTextAt, form};
  if (form == kLongForm) {
    uint32_t size;
    std::memcpy(&size, at + kSizeAt, sizeof(size));
    return {at + kLongTextAt, size};
  }
  OwnBlock own;
  std::memcpy(&own, at + kOwnBlockAt, sizeof(own));
  return {own.bytes, own.size};
}

bool KeyStore::HoldsLong(const char* at, std::string_view text) {
  const std::string_view held = TextOf(at);
  return held.size() == text.size() &&
         std::memcmp(held.data(), text.data(), text.size()) == 0;
}

KeyStore::KeyCount KeyStore::Iterator::operator*() const {
  return {TextOf(at_), CountOf(at_)};
}

KeyStore::Iterator& KeyStore::Iterator::operator++() {
  assert(at_ < end_ && reinterpret_cast<uintptr_t>(at_) % kAlign == 0);
  at_ += EntryBytesAt(at_);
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

void KeyStore::Append(std::string_view text, uint8_t form, uint32_t hash,
                      size_t slot) {
  const size_t entry_bytes = EntryBytesOf(form, text.size());
  // The entries grow first, then the index, then the text's own block, each
  // only once the last has succeeded; what fails leaves the keys as they
  // were. Growing the index after the entries leaves the allocator fewer
  // freed blocks it cannot hand back, and the run's peak memory lower.
  Reserve(entry_bytes);
  if (keys_ >= grow_at_) {
    Rehash(IndexSlots() * 2);
    slot = EmptySlot(hash);
  }
  // The index keeps empty slots, so that every probe ends, and a slot names
  // any entry within the limits in 32 bits.
  assert(keys_ < grow_at_ && grow_at_ < IndexSlots());
  assert(used_ + entry_bytes <= capacity_ && used_ / kAlign < 0xFFFFFFFF);
  char* at = bytes_ + used_;
  if (form == kOwnBlockForm) {
    OwnBlock own{text.size(), static_cast<char*>(std::malloc(text.size()))};
    if (own.bytes == nullptr) Raise(EOutOfMemory());
    std::memcpy(own.bytes, text.data(), text.size());
    std::memcpy(at + kOwnBlockAt, &own, sizeof(own));
    ++own_blocks_;
  } else if (form == kLongForm) {
    const uint32_t size = static_cast<uint32_t>(text.size());
    std::memcpy(at + kSizeAt, &size, sizeof(size));
    std::memcpy(at + kLongTextAt, text.data(), text.size());
  } else if (text.size() <= kMaxShortTextSize) {
    // A short text is copied as kMaxShortTextSize bytes, in fixed moves and
    // without a call: they are readable after it, and writable after the
    // entry, which ends at most kTextAt bytes before the block's spare
    // bytes; the entry records its size. K3M took 0.96 and S12M 0.97 of
    // the time (21 and 11 paired rounds).
    static_assert(kTextAt + kMaxShortTextSize <= 16 + kMaxShortTextSize);
    std::memcpy(at + kTextAt, text.data(), kMaxShortTextSize);
  } else {
    std::memcpy(at + kTextAt, text.data(), text.size());
  }
  const int64_t count = 1;
  std::memcpy(at, &count, sizeof(count));
  at[kFormAt] = static_cast<char>(form);
  slots_[slot] = Slot{hash, static_cast<uint32_t>(used_ / kAlign + 1)};
  used_ += entry_bytes;
  ++keys_;
  CheckInvariants();
}

void KeyStore::Reserve(size_t size) {
  if (size > limits_.max_bytes - used_) Raise(EOutOfMemory());
  const size_t needed = used_ + size;
  if (needed <= capacity_) return;
  // The block ends in kMaxShortTextSize readable bytes, which a short text's
  // compare may read.
  const size_t capacity = std::min(GrownCapacity(needed), limits_.max_bytes);
  bytes_ = Reallocate(bytes_, capacity, kMaxShortTextSize);
  capacity_ = capacity;
}

size_t KeyStore::EmptySlot(uint32_t hash) const {
  size_t slot = hash & mask_;
  while (slots_[slot].entry != 0) slot = (slot + 1) & mask_;
  return slot;
}

KeyStore::Slot* KeyStore::NewIndex(size_t slot_count) {
  if (slot_count > limits_.max_slots) Raise(EOutOfMemory());
  Slot* slots = static_cast<Slot*>(std::calloc(slot_count, sizeof(Slot)));
  if (slots == nullptr) Raise(EOutOfMemory());
  // A large index is read at random: without large pages W2 took 1.04 and
  // K3M 1.07 times as long (15 paired rounds of the whole tool).
  if (slot_count * sizeof(Slot) >= kLargeBlockSize) {
    AdviseLargeBlock(slots, slot_count * sizeof(Slot));
  }
  return slots;
}

void KeyStore::UseIndex(Slot* slots, size_t slot_count) {
  assert(slot_count >= kInitialSlots && slot_count <= limits_.max_slots);
  assert((slot_count & (slot_count - 1)) == 0);  // the mask needs it
  slots_ = slots;
  mask_ = slot_count - 1;
  grow_at_ = slot_count * sizeof(Slot) < kSparseIndexBytes ? slot_count / 8
                                                           : slot_count / 4 * 3;
}

void KeyStore::Rehash(size_t slot_count) {
  Slot* const old = slots_;
  const size_t old_count = IndexSlots();
  UseIndex(NewIndex(slot_count), slot_count);
  for (size_t i = 0; i < old_count; ++i) {
    if (old[i].entry != 0) slots_[EmptySlot(old[i].hash)] = old[i];
  }
  std::free(old);
  CheckInvariants();
}

void KeyStore::FreeOwnBlocks() {
  if (own_blocks_ == 0) return;
  for (const char* at = bytes_; at != bytes_ + used_;) {
    const uint8_t form = FormAt(at);
    const std::string_view text = TextOf(at);
    if (form == kOwnBlockForm) std::free(const_cast<char*>(text.data()));
    at += EntryBytesOf(form, text.size());
  }
  own_blocks_ = 0;
}

void KeyStore::CheckInvariants() const {
  assert(keys_ <= grow_at_ && grow_at_ < IndexSlots());
  assert(used_ <= capacity_ && capacity_ <= limits_.max_bytes);
  assert(used_ % kAlign == 0 && (bytes_ != nullptr || capacity_ == 0));
  assert(own_blocks_ <= keys_);
}

void KeyStore::Clear() {
  FreeOwnBlocks();
  std::free(bytes_);
  bytes_ = nullptr;
  used_ = capacity_ = keys_ = 0;
  // The index shrinks in place to the size it starts with, which needs no
  // memory: when the system will not shrink the block, its first slots
  // serve.
  if (void* smaller = std::realloc(slots_, kInitialSlots * sizeof(Slot))) {
    slots_ = static_cast<Slot*>(smaller);
  }
  std::memset(slots_, 0, kInitialSlots * sizeof(Slot));
  UseIndex(slots_, kInitialSlots);
  CheckInvariants();
}

}  // namespace tally
