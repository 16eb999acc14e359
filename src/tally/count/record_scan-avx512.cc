// The record scanner for processors with AVX-512 (F and BW, with VL for the
// 32-byte windows of 32-bit code): a window's byte tests are compares of
// all its bytes at once, straight into masks, which the bit arithmetic takes
// as they are. Its code is built for those instructions and BMI1 and BMI2,
// and runs only where the processor and the system say they have them all.
#include <immintrin.h>

// Every header the scan needs comes before the instruction region.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "tally/count/record.h"
#include "tally/count/record_scan.h"
#include "tally/count/record_scan_bits.h"
#include "text/byte_scan.h"

#define TALLY_INSTRUCTIONS "avx512f,avx512bw,avx512vl,bmi,bmi2"
#include "platform/instruction_region_begin.h"
// The stages, built for the region's instructions.
#include "tally/count/record_scan_stages.h"

namespace tally::avx512 {
namespace {

// One window is one register: 64 bytes, or 32 in 32-bit code.
struct Lanes64 {
  static constexpr unsigned kBytes = 64;
  static __m512i Load(const char* p) { return _mm512_loadu_si512(p); }
  static __mmask64 Is(__m512i bytes, char c) {
    return _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(c));
  }
  static uint64_t Mask(__mmask64 hits) { return hits; }
};

struct Lanes32 {
  static constexpr unsigned kBytes = 32;
  static __m256i Load(const char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  static __mmask32 Is(__m256i bytes, char c) {
    return _mm256_cmpeq_epi8_mask(bytes, _mm256_set1_epi8(c));
  }
  static uint32_t Mask(__mmask32 hits) { return hits; }
};

struct Lanes : std::conditional_t<kWindow == 64, Lanes64, Lanes32> {
  template <class Hits>
  static Hits And(Hits a, Hits b) {
    return a & b;
  }
  template <class Hits>
  static Hits Or(Hits a, Hits b) {
    return a | b;
  }
  // As for AVX2: SSE code after 256- and 512-bit code runs slowly while the
  // upper halves of the registers hold data.
  static void EndVectorState() { _mm256_zeroupper(); }
};

}  // namespace

const RecordScanner kScanner = {"avx512",
                                tally::FindTextsInOnePass<VectorBytes<Lanes>>};

}  // namespace tally::avx512

#include "platform/instruction_region_end.h"
