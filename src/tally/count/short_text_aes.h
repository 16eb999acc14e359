// What the two files built for AES instructions share: a short text read as
// two 16-byte halves with the lanes of its own bytes, its AES hash, and the
// compare of its bytes with an entry's. text_hash-aes.cc hashes with them,
// key_store-aes.cc hashes and looks up with them in one loop, so that the
// hash and the compare read the text once. Built inside each file's
// instruction region: the header includes nothing, so that no inline
// function of another header is built for AES instructions, and it fails to
// compile unless its dependencies come first and the region is open.
// Everything here has internal linkage, so that no function built for AES
// is linked in where the processor may lack it.
//
// A short text's two halves, each mixed with a round key drawn from the
// seed (the first also with the text's size), go through three AES rounds
// each, keyed by themselves, and are then folded into one.
#ifndef TALLY_TALLY_COUNT_SHORT_TEXT_AES_H_
#define TALLY_TALLY_COUNT_SHORT_TEXT_AES_H_

#if !defined(TALLY_INSTRUCTION_REGION)
#error "tally/count/short_text_aes.h belongs inside an AES instruction region"
#endif
#if !defined(TALLY_TALLY_COUNT_SHORT_TEXT_H_) || !defined(assert)
#error "tally/count/short_text_aes.h comes after the headers it needs"
#endif

namespace tally {
namespace {

// A short text is two 16-byte halves.
static_assert(kMaxShortTextSize == 32);

__m128i Scramble(__m128i x) {
  x = _mm_aesenc_si128(x, x);
  x = _mm_aesenc_si128(x, x);
  return _mm_aesenc_si128(x, x);
}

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

struct RoundKeys {
  __m128i key0, key1;
};

RoundKeys LoadRoundKeys(const uint64_t keys[4]) {
  return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(keys)),
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(keys + 2))};
}

// The hash: the bytes past the text's end are taken as 0.
uint32_t AesHashOf(const ShortHalves& text, const RoundKeys& round) {
  const __m128i low = Scramble(_mm_xor_si128(
      _mm_xor_si128(_mm_and_si128(text.low, text.keep_low), round.key0),
      text.sizes));
  const __m128i high = Scramble(
      _mm_xor_si128(_mm_and_si128(text.high, text.keep_high), round.key1));
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_xor_si128(low, high)));
}

// Whether the text's bytes are those at `bytes`, of which kMaxShortTextSize
// are readable. The hash's own file compares none.
[[maybe_unused]] bool SameBytes(const ShortHalves& text, const char* bytes) {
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

}  // namespace
}  // namespace tally

#endif  // TALLY_TALLY_COUNT_SHORT_TEXT_AES_H_
