// The AES algorithm of hashing texts (text_hash.h), the one file whose code is
// built for AES instructions; it runs only where the processor says it has
// them. A short text's two 16-byte halves, each mixed with a round key drawn
// from the seed (the first also with the text's size), go through three AES
// rounds each, keyed by themselves, and are then folded into one.
#include <emmintrin.h>
#include <wmmintrin.h>

// The headers come before the instruction region.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tally/count/short_text.h"
#include "tally/count/text_hash_algorithms.h"

#define TALLY_INSTRUCTIONS "aes"
#include "platform/instruction_region_begin.h"

namespace tally {

namespace {

__m128i Scramble(__m128i x) {
  x = _mm_aesenc_si128(x, x);
  x = _mm_aesenc_si128(x, x);
  return _mm_aesenc_si128(x, x);
}

// A short text is two 16-byte halves.
static_assert(kMaxShortTextSize == 32);

uint32_t AesHashShort(const char* text, size_t size, __m128i key0,
                      __m128i key1) {
  assert(size <= kMaxShortTextSize);
  // Bytes past the text's end are set to 0: byte i is kept where i < size.
  const __m128i sizes = _mm_set1_epi8(static_cast<char>(size));
  const __m128i first =
      _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i second = _mm_add_epi8(first, _mm_set1_epi8(16));
  __m128i low =
      _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text)),
                    _mm_cmpgt_epi8(sizes, first));
  __m128i high = _mm_and_si128(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16)),
      _mm_cmpgt_epi8(sizes, second));
  low = Scramble(_mm_xor_si128(_mm_xor_si128(low, key0), sizes));
  high = Scramble(_mm_xor_si128(high, key1));
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_xor_si128(low, high)));
}

}  // namespace

void HashAllWithAes(const std::string_view* texts, size_t count,
                    uint32_t* hashes, const uint64_t keys[4], uint64_t seed) {
  const __m128i key0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keys));
  const __m128i key1 =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(keys + 2));
  for (size_t i = 0; i < count; ++i) {
    const std::string_view text = texts[i];
    hashes[i] = text.size() <= kMaxShortTextSize
                    ? AesHashShort(text.data(), text.size(), key0, key1)
                    : HashBytesWithXxh(text, seed);
  }
}

}  // namespace tally

#include "platform/instruction_region_end.h"
