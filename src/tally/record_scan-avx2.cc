// The record scanner for processors with AVX2: a window's byte tests are
// compares of 32 bytes at a time. This file alone is built for AVX2, BMI1 and
// BMI2; it runs only where the processor says it has all three.
#include <immintrin.h>

#include "tally/record_scan_stages.h"

namespace tally {

namespace {

struct Avx2Bytes {
  static __m256i Load(const char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  static __m256i Is(__m256i bytes, char c) {
    return _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(c));
  }
  static uint32_t Mask(__m256i hits) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(hits));
  }
  static __m256i LineEnds(__m256i b) {
    return _mm256_or_si256(Is(b, '\r'), Is(b, '\n'));
  }
  // Where the 32 bytes at p begin a counted tag and its blank.
  static __m256i Tags(const char* p, __m256i b0) {
    __m256i b1 = Load(p + 1);
    __m256i first_c = _mm256_and_si256(
        Is(b0, 'c'), _mm256_or_si256(Is(b1, 'h'), Is(b1, 'v')));
    __m256i first_b = _mm256_and_si256(Is(b0, 'B'), Is(b1, 'L'));
    return _mm256_and_si256(_mm256_or_si256(first_c, first_b),
                            Is(Load(p + 2), ' '));
  }

  static Bits LineEnds(const char* p) {
    Bits bits = 0;
    for (unsigned i = 0; i < kWindow; i += 32) {
      bits |= Bits{Mask(LineEnds(Load(p + i)))} << i;
    }
    return bits;
  }

  static TagBits Tags(const char* p) {
    TagBits t = {0, 0};
    for (unsigned i = 0; i < kWindow; i += 32) {
      __m256i b = Load(p + i);
      t.blanks |= Bits{Mask(Is(b, ' '))} << i;
      t.tags |= Bits{Mask(Tags(p + i, b))} << i;
    }
    return t;
  }

  static TextBits Text(const char* p) {
    TextBits t = {0, 0};
    for (unsigned i = 0; i < kWindow; i += 32) {
      __m256i b = Load(p + i);
      t.quotes |= Bits{Mask(Is(b, '"'))} << i;
      t.line_ends |= Bits{Mask(LineEnds(b))} << i;
    }
    return t;
  }
};

}  // namespace

extern const RecordScanner kAvx2Scanner = {"avx2", FindTexts<Avx2Bytes>};

}  // namespace tally
