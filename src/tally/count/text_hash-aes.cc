// The AES algorithm of hashing texts (text_hash.h), and the key store's loop
// that counts the records of short texts with that hash built in: the one
// file whose code is built for AES instructions; it runs only where the
// processor says it has them. A short text's two 16-byte halves, each mixed
// with a round key drawn from the seed (the first also with the text's
// size), go through three AES rounds each, keyed by themselves, and are then
// folded into one.
#include <emmintrin.h>
#include <wmmintrin.h>

// The headers come before the instruction region.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tally/count/key_store.h"
#include "tally/count/short_text.h"
#include "tally/count/text_hash.h"
#include "tally/count/text_hash_algorithms.h"

#define TALLY_INSTRUCTIONS TALLY_AES_HASH_INSTRUCTIONS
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

// A short text read whole, its kMaxShortTextSize bytes from its start past
// its end too, with the lanes that hold its own bytes.
struct ShortHalves {
  __m128i sizes;  // its size, in every lane
  __m128i low, high;
  __m128i keep_low, keep_high;  // all ones in the lanes of its bytes
};

ShortHalves ReadHalves(const char* text, size_t size) {
  assert(size <= kMaxShortTextSize);
  const unsigned char* keep =
      short_text::kKeepFirst.data() + kMaxShortTextSize - size;
  return {_mm_set1_epi8(static_cast<char>(size)),
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(text)),
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16)),
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(keep)),
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(keep + 16))};
}

// The hash: the bytes past the text's end are taken as 0.
uint32_t AesHashOf(const ShortHalves& text, __m128i key0, __m128i key1) {
  const __m128i low = Scramble(_mm_xor_si128(
      _mm_xor_si128(_mm_and_si128(text.low, text.keep_low), key0), text.sizes));
  const __m128i high =
      Scramble(_mm_xor_si128(_mm_and_si128(text.high, text.keep_high), key1));
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_xor_si128(low, high)));
}

// Whether the text's bytes are those at `bytes`, of which kMaxShortTextSize
// are readable.
bool SameBytes(const ShortHalves& text, const char* bytes) {
  const __m128i differ_low = _mm_andnot_si128(
      _mm_cmpeq_epi8(text.low,
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes))),
      text.keep_low);
  const __m128i differ_high = _mm_andnot_si128(
      _mm_cmpeq_epi8(
          text.high,
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16))),
      text.keep_high);
  return _mm_movemask_epi8(_mm_or_si128(differ_low, differ_high)) == 0;
}

struct RoundKeys {
  __m128i key0, key1;
};

RoundKeys LoadRoundKeys(const uint64_t keys[4]) {
  return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(keys)),
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(keys + 2))};
}

}  // namespace

void HashAllWithAes(const std::string_view* texts, size_t count,
                    uint32_t* hashes, const uint64_t keys[4], uint64_t seed) {
  const RoundKeys round = LoadRoundKeys(keys);
  for (size_t i = 0; i < count; ++i) {
    const std::string_view text = texts[i];
    hashes[i] = text.size() <= kMaxShortTextSize
                    ? AesHashOf(ReadHalves(text.data(), text.size()),
                                round.key0, round.key1)
                    : HashBytesWithXxh(text, seed);
  }
}

KeyStore::ShortCount KeyStore::CountShortWithAes(const std::string_view* texts,
                                                 size_t count) {
  assert(hash_.algorithm() == TextHash::Algorithm::kAes);
  const RoundKeys round = LoadRoundKeys(hash_.AesRoundKeys());
  // Valid up to the one append, which ends the loop.
  const Lookup lookup = TheLookup();
  for (size_t i = 0; i < count; ++i) {
    const std::string_view text = texts[i];
    if (text.size() > kMaxShortTextSize) [[unlikely]] {
      return {i, false};
    }
    // The halves read for the hash are those the entry's bytes are
    // compared with.
    const ShortHalves halves = ReadHalves(text.data(), text.size());
    const uint8_t form = FormOf(text.size());
    Probe probe(lookup, AesHashOf(halves, round.key0, round.key1));
    char* at;
    for (;; probe.Skip()) {
      if (!probe.Next()) [[unlikely]] {
        Append(text, form, probe.hash(), probe.slot());
        return {i + 1, true};
      }
      at = probe.Entry();
      if (FormAt(at) == form && SameBytes(halves, at + kTextAt)) break;
    }
    CountOne(at);
  }
  return {count, false};
}

}  // namespace tally

#include "platform/instruction_region_end.h"
