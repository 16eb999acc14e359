// The entry's layout (key_entry.h): what is read and written at each of its
// offsets.
#include "tally/count/key_entry.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

#include "platform/exceptions.h"

namespace tally {

namespace key_entry {

namespace {

constexpr size_t AlignUp(size_t size, size_t align) {
  return (size + align - 1) & ~(align - 1);
}

}  // namespace

static_assert(kLeastBytes == AlignUp(kTextAt, kAlign));

size_t BytesOf(uint8_t form, size_t size) {
  assert(form == FormOf(size));
  switch (form) {
    case kOwnBlockForm: return AlignUp(kOwnBlockAt + sizeof(OwnBlock), kAlign);
    case kLongForm: return AlignUp(kLongTextAt + size, kAlign);
    default: return AlignUp(kTextAt + size, kAlign);
  }
}

std::string_view TextOf(const char* at) {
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

bool HoldsLong(const char* at, std::string_view text) {
  const std::string_view held = TextOf(at);
  return held.size() == text.size() &&
         std::memcmp(held.data(), text.data(), text.size()) == 0;
}

void Write(char* at, std::string_view text, uint8_t form) {
  assert(form == FormOf(text.size()));
  if (form == kOwnBlockForm) {
    OwnBlock own{text.size(), static_cast<char*>(std::malloc(text.size()))};
    if (own.bytes == nullptr) Raise(EOutOfMemory());
    std::memcpy(own.bytes, text.data(), text.size());
    std::memcpy(at + kOwnBlockAt, &own, sizeof(own));
  } else if (form == kLongForm) {
    const uint32_t size = static_cast<uint32_t>(text.size());
    std::memcpy(at + kSizeAt, &size, sizeof(size));
    std::memcpy(at + kLongTextAt, text.data(), text.size());
  } else if (text.size() <= kMaxShortTextSize) {
    // A short text is copied as kMaxShortTextSize bytes, in fixed moves and
    // without a call: they are readable after it, and writable after the
    // entry, which is at least kLeastBytes long and so ends at most kTextAt
    // bytes before the last of them. Faster on many new keys (doc/design.md,
    // "a new short key copied as 32 bytes").
    static_assert(kTextAt + kMaxShortTextSize <=
                  kLeastBytes + kMaxShortTextSize);
    std::memcpy(at + kTextAt, text.data(), kMaxShortTextSize);
  } else {
    std::memcpy(at + kTextAt, text.data(), text.size());
  }
  const int64_t count = 1;
  std::memcpy(at, &count, sizeof(count));
  at[kFormAt] = static_cast<char>(form);
}

void FreeOwnBlock(const char* at) {
  assert(FormAt(at) == kOwnBlockForm);
  std::free(const_cast<char*>(TextOf(at).data()));
}

}  // namespace key_entry

}  // namespace tally
