// The record scanner for processors with SSE2, which every 64-bit x86
// processor has: a window's byte tests are compares of 16 bytes at a time.
#include <emmintrin.h>

#include "tally/record_scan_stages.h"

namespace tally {

namespace {

struct Sse2Bytes {
  static __m128i Load(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  static __m128i Is(__m128i bytes, char c) {
    return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c));
  }
  static Bits Mask(__m128i hits) {
    return static_cast<uint32_t>(_mm_movemask_epi8(hits));
  }
  static __m128i LineEnds(__m128i b) {
    return _mm_or_si128(Is(b, '\r'), Is(b, '\n'));
  }
  // Where the 16 bytes at p begin a counted tag and its blank.
  static __m128i Tags(const char* p, __m128i b0) {
    __m128i b1 = Load(p + 1);
    __m128i first_c =
        _mm_and_si128(Is(b0, 'c'), _mm_or_si128(Is(b1, 'h'), Is(b1, 'v')));
    __m128i first_b = _mm_and_si128(Is(b0, 'B'), Is(b1, 'L'));
    return _mm_and_si128(_mm_or_si128(first_c, first_b), Is(Load(p + 2), ' '));
  }

  static Bits LineEnds(const char* p) {
    Bits bits = 0;
    for (unsigned i = 0; i < kWindow; i += 16) {
      bits |= Mask(LineEnds(Load(p + i))) << i;
    }
    return bits;
  }

  static TagBits Tags(const char* p) {
    TagBits t = {0, 0};
    for (unsigned i = 0; i < kWindow; i += 16) {
      __m128i b = Load(p + i);
      t.blanks |= Mask(Is(b, ' ')) << i;
      t.tags |= Mask(Tags(p + i, b)) << i;
    }
    return t;
  }

  static TextBits Text(const char* p) {
    TextBits t = {0, 0};
    for (unsigned i = 0; i < kWindow; i += 16) {
      __m128i b = Load(p + i);
      t.quotes |= Mask(Is(b, '"')) << i;
      t.line_ends |= Mask(LineEnds(b)) << i;
    }
    return t;
  }
};

}  // namespace

extern const RecordScanner kSse2Scanner = {"sse2", FindTexts<Sse2Bytes>};

}  // namespace tally
