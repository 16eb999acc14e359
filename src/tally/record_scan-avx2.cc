// The record scanner for processors with AVX2: a window's byte tests are
// two 32-byte compares each. This file alone is built for AVX2, BMI1 and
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
  static uint64_t Bits(__m256i low, __m256i high) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(low)) |
           static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(high)))
               << 32;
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

  static WindowBits Window(const char* p) {
    __m256i low = Load(p);
    __m256i high = Load(p + 32);
    return {Bits(LineEnds(low), LineEnds(high)),
            Bits(Is(low, ' '), Is(high, ' ')),
            Bits(Tags(p, low), Tags(p + 32, high))};
  }

  static TextBits Text(const char* p) {
    __m256i low = Load(p);
    __m256i high = Load(p + 32);
    return {Bits(Is(low, '"'), Is(high, '"')),
            Bits(LineEnds(low), LineEnds(high))};
  }
};

}  // namespace

extern const RecordScanner kAvx2Scanner = {"avx2", FindTexts<Avx2Bytes>};

}  // namespace tally
