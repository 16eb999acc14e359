// The record scanner for processors with AVX2: a window's byte tests are
// compares of 32 bytes at a time. Its code is built for AVX2, BMI1, BMI2 and
// POPCNT, and runs only where the processor says it has them all.
#include <immintrin.h>

// Every header the scan needs comes before the instruction region.
#include <array>
#include <cassert>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "tally/count/record.h"
#include "tally/count/record_scan.h"
#include "tally/count/record_scan_bits.h"
#include "text/byte_scan.h"

#define TALLY_INSTRUCTIONS TALLY_AVX2_SCAN_INSTRUCTIONS
#include "platform/instruction_region_begin.h"
// The scan, built for the region's instructions.
#include "tally/count/record_scan_pass.h"

namespace tally::avx2 {
namespace {

struct Lanes {
  static constexpr unsigned kBytes = 32;
  static constexpr bool kBitInstructions = true;
  // One TZCNT, which gives the width for 0: std::countr_zero, which says
  // the same, was compiled into branches on whether any bit was left, and
  // the constant of LowestSetBitOrTop was built afresh for each write (the
  // design note's row "the AVX2 scanner's offsets by TZCNT").
  template <class Word>
  static unsigned LowestSetBitOrWidth(Word bits) {
    // A template, so that 32-bit code never sees the 64-bit instruction.
    if constexpr (sizeof(Word) == 8) {
      return static_cast<unsigned>(_tzcnt_u64(bits));
    } else {
      return static_cast<unsigned>(_tzcnt_u32(bits));
    }
  }
  static __m256i Load(const char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  static __m256i Splat(char c) {
    __m256i splat = _mm256_set1_epi8(c);
    // Hidden from the optimiser (record_scan_pass.h, VectorBytes).
    __asm__("" : "+x"(splat));
    return splat;
  }
  static __m256i Is(__m256i bytes, __m256i splat) {
    return _mm256_cmpeq_epi8(bytes, splat);
  }
  static __m256i And(__m256i a, __m256i b) { return _mm256_and_si256(a, b); }
  static __m256i Or(__m256i a, __m256i b) { return _mm256_or_si256(a, b); }
  static uint32_t Mask(__m256i hits) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(hits));
  }
  // SSE code that runs while the upper halves of the YMM registers hold
  // data runs several times slower (the design note's row "the upper halves
  // cleared"). The compiler clears them on most ways out of 256-bit code,
  // not all: GCC 12 left the line-by-line search and a way out of the scan
  // without it.
  static void EndVectorState() { _mm256_zeroupper(); }
};

}  // namespace

const RecordScanner kScanner = {"avx2", tally::FindTexts<VectorBytes<Lanes>>};

}  // namespace tally::avx2

#include "platform/instruction_region_end.h"
