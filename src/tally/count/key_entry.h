// The layout of a key's entry in the key store's block (key_store.h): its
// count, the form of its text, the text itself, and the step from one entry
// to the next. The store appends entries end to end and walks them in that
// order; nothing else reads or writes their bytes.
//
// An entry lies at an offset of the block that is a multiple of kAlign: its
// count (8 bytes), then a byte that gives the form of its text, then the
// text. A form below kLongForm is the text's size, and the text follows at
// once: an entry of a text of up to 7 bytes takes 16 bytes, one of up to 23
// bytes 32. A text of kLongForm bytes or more has its size in 4 bytes at
// kSizeAt, the text at kLongTextAt; one of kOwnBlockSize or more is in a
// block of its own, named by an OwnBlock at kOwnBlockAt.
#ifndef TALLY_TALLY_COUNT_KEY_ENTRY_H_
#define TALLY_TALLY_COUNT_KEY_ENTRY_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/outside_instruction_region.h"
#include "tally/count/short_text.h"

namespace tally {

namespace key_entry {

// Every entry begins at a multiple of this.
inline constexpr size_t kAlign = 8;

// Texts of at least this size are kept in blocks of their own, the entry
// naming them: the block of entries then never holds a huge key, which
// would be moved or remapped whenever the block grows after it.
inline constexpr size_t kOwnBlockSize = 1 << 20;

inline constexpr size_t kFormAt = 8;
inline constexpr size_t kTextAt = 9;
inline constexpr uint8_t kLongForm = 254;
inline constexpr uint8_t kOwnBlockForm = 255;
inline constexpr size_t kSizeAt = 12;
inline constexpr size_t kLongTextAt = 16;
inline constexpr size_t kOwnBlockAt = 16;
struct OwnBlock {
  size_t size;
  char* bytes;
};
static_assert(kMaxShortTextSize < kLongForm);

// The bytes of the smallest entry, that of the empty text.
inline constexpr size_t kLeastBytes = 16;

// The form an entry records for a text of `size` bytes.
inline uint8_t FormOf(size_t size) {
  if (size < kLongForm) return static_cast<uint8_t>(size);
  return size < kOwnBlockSize ? kLongForm : kOwnBlockForm;
}
// The bytes of the entry of a text of `form`, FormOf(size), and `size`.
size_t BytesOf(uint8_t form, size_t size);

inline uint8_t FormAt(const char* at) {
  return static_cast<uint8_t>(at[kFormAt]);
}
// The text of the entry at `at`.
std::string_view TextOf(const char* at);
inline int64_t CountOf(const char* at) {
  int64_t count;
  std::memcpy(&count, at, sizeof(count));
  return count;
}
// The entry after the one at `at`.
inline const char* Next(const char* at) {
  return at + BytesOf(FormAt(at), TextOf(at).size());
}

// Whether the entry at `at`, whose form is that of `text`, holds `text`.
// Short texts are compared whole (short_text.h), as a call of memcmp would
// cost more than they do.
bool HoldsLong(const char* at, std::string_view text);
inline bool Holds(const char* at, std::string_view text) {
  if (text.size() <= kMaxShortTextSize) {
    return SameShortBytes(at + kTextAt, text.data(), text.size());
  }
  return HoldsLong(at, text);
}
// Whether the entry at `at` is that of `text`, of form `form`.
inline bool IsOf(const char* at, std::string_view text, uint8_t form) {
  return FormAt(at) == form && Holds(at, text);
}

// Adds 1 to the count of the entry at `at`, whose offset is a multiple of
// kAlign, as is its count's.
inline void CountOne(char* at) { ++*reinterpret_cast<int64_t*>(at); }

// Writes the entry of `text`, of form `form`, with the count 1, to the
// BytesOf(form, text.size()) bytes at `at`, of which kMaxShortTextSize more
// are writable; a text of kOwnBlockForm is copied to a block of its own.
// Raises EOutOfMemory when that block cannot be had, having written
// nothing.
void Write(char* at, std::string_view text, uint8_t form);

// Frees the block of the entry at `at`, whose form is kOwnBlockForm.
void FreeOwnBlock(const char* at);

}  // namespace key_entry

}  // namespace tally

#endif  // TALLY_TALLY_COUNT_KEY_ENTRY_H_
