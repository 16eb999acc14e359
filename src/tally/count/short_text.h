// Short record texts read whole, a machine word at a time, with the bytes
// past their ends masked off, so that hashing and comparing them takes no
// branch that depends on their size. The bytes are read past a text's end:
// the kMaxShortTextSize bytes from its start must be readable.
#ifndef TALLY_TALLY_COUNT_SHORT_TEXT_H_
#define TALLY_TALLY_COUNT_SHORT_TEXT_H_

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/instruction_set.h"
#include "platform/outside_instruction_region.h"
#include "text/bits.h"
// With the SSE2 baseline, short texts are compared 16 bytes at a time.
#if TALLY_BASELINE_SSE2
#include <emmintrin.h>
#endif

namespace tally {

// Texts up to this size are short.
inline constexpr size_t kMaxShortTextSize = 32;

namespace short_text {

constexpr size_t kWord = sizeof(size_t);
constexpr size_t kWords = kMaxShortTextSize / kWord;

// A machine word's bytes from `p`, in memory order.
inline size_t LoadWord(const void* p) {
  size_t word;
  std::memcpy(&word, p, sizeof(word));
  return word;
}

// kMaxShortTextSize bytes of all ones, then as many of zeros: from byte
// kMaxShortTextSize - n on, the mask that keeps the first n of
// kMaxShortTextSize bytes.
inline constexpr std::array<unsigned char, 2 * kMaxShortTextSize> kKeepFirst =
    [] {
      std::array<unsigned char, 2 * kMaxShortTextSize> bytes{};
      for (size_t i = 0; i < kMaxShortTextSize; ++i) bytes[i] = 0xFF;
      return bytes;
    }();

// Word i of the mask that keeps the first `size` bytes of kMaxShortTextSize.
inline size_t KeepWord(size_t size, size_t i) {
  return LoadWord(kKeepFirst.data() + kMaxShortTextSize - size + i * kWord);
}

}  // namespace short_text

// The kMaxShortTextSize bytes at `text`, those past its `size` (at most
// kMaxShortTextSize) set to 0.
struct ShortText {
  size_t words[short_text::kWords];
};
inline ShortText ReadShort(const char* text, size_t size) {
  assert(size <= kMaxShortTextSize);
  ShortText t;
  for (size_t i = 0; i < short_text::kWords; ++i) {
    t.words[i] = short_text::LoadWord(text + i * short_text::kWord) &
                 short_text::KeepWord(size, i);
  }
  return t;
}

// Whether the `size` bytes at `a` and `b`, at most kMaxShortTextSize, are the
// same.
#if TALLY_BASELINE_SSE2
inline bool SameShortBytes(const char* a, const char* b, size_t size) {
  assert(size <= kMaxShortTextSize);
  auto same = [&](size_t at) {
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at)),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at)))));
  };
  const uint32_t wanted =
      static_cast<uint32_t>(BitsBelow<uint64_t>(static_cast<unsigned>(size)));
  return ((same(0) | same(16) << 16) & wanted) == wanted;
}
#else
inline bool SameShortBytes(const char* a, const char* b, size_t size) {
  assert(size <= kMaxShortTextSize);
  size_t difference = 0;
  for (size_t i = 0; i < short_text::kWords; ++i) {
    const size_t at = i * short_text::kWord;
    difference |=
        (short_text::LoadWord(a + at) ^ short_text::LoadWord(b + at)) &
        short_text::KeepWord(size, i);
  }
  return difference == 0;
}
#endif

}  // namespace tally

#endif  // TALLY_TALLY_COUNT_SHORT_TEXT_H_
