// The baseline's record scanner on x86, whose processors all have SSE2
// (platform/instruction_set.h): a window's byte tests are compares of 16
// bytes at a time.
#include <emmintrin.h>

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

// A region for the baseline.
#include "platform/instruction_region_begin.h"
// The scan, built for the region's instructions.
#include "tally/count/record_scan_pass.h"

namespace tally::baseline {
namespace {

struct Lanes {
  static constexpr unsigned kBytes = 16;
  static constexpr bool kBitInstructions = false;
  static __m128i Load(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  // Left for the optimiser to see into: its two-operand compares copy a
  // constant before each anyway (the design note's row "the AVX2 scanner's
  // hidden splats").
  static __m128i Splat(char c) { return _mm_set1_epi8(c); }
  static __m128i Is(__m128i bytes, __m128i splat) {
    return _mm_cmpeq_epi8(bytes, splat);
  }
  static __m128i And(__m128i a, __m128i b) { return _mm_and_si128(a, b); }
  static __m128i Or(__m128i a, __m128i b) { return _mm_or_si128(a, b); }
  static uint32_t Mask(__m128i hits) {
    return static_cast<uint32_t>(_mm_movemask_epi8(hits));
  }
  // 128-bit code leaves no state that slows other code.
  static void EndVectorState() {}
};

}  // namespace

const RecordScanner kScanner = {"sse2", tally::FindTexts<VectorBytes<Lanes>>};

}  // namespace tally::baseline

#include "platform/instruction_region_end.h"
