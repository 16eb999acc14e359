// The record scanner for processors with AVX-512 (BW, VL and VBMI2): a
// window's byte tests are made in one vector of 64 bytes (32 in 32-bit
// code) into mask registers, and its offsets are written with one compress.
// Its code is built for those instructions, BMI1, BMI2 and POPCNT, and runs
// only where the processor says it has them all and the system saves the
// mask and ZMM registers.
#include <immintrin.h>

// Every header the scan needs comes before the instruction region.
#include <array>
#include <cassert>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include "tally/count/record.h"
#include "tally/count/record_scan.h"
#include "tally/count/record_scan_bits.h"
#include "text/byte_scan.h"

#define TALLY_INSTRUCTIONS TALLY_AVX512_SCAN_INSTRUCTIONS
#include "platform/instruction_region_begin.h"
// The scan, built for the region's instructions.
#include "tally/count/record_scan_pass.h"

namespace tally::avx512 {
namespace {

// TextsTo stores four texts at once as the words of a std::string_view in
// libstdc++'s order, its size and then its pointer (the scanner tests hold
// it to the others); another library would need its own order.
#if !defined(__GLIBCXX__)
#error "the AVX-512 scanner stores texts in libstdc++'s std::string_view"
#endif
static_assert(sizeof(std::string_view) == 2 * sizeof(size_t));

// A window's bytes in one vector: 512 bits in 64-bit code, 256 in 32-bit.
struct Lanes512 {
  using Vector = __m512i;
  static Vector Load(const char* p) { return _mm512_loadu_si512(p); }
  static Vector Splat(char c) { return _mm512_set1_epi8(c); }
  static Vector Indices() {
    return _mm512_set_epi8(63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51,
                           50, 49, 48, 47, 46, 45, 44, 43, 42, 41, 40, 39, 38,
                           37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25,
                           24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12,
                           11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  }
  static Bits Is(Vector bytes, Vector splat) {
    return _mm512_cmpeq_epi8_mask(bytes, splat);
  }
  static Bits IsZero(Vector bytes) {
    return _mm512_testn_epi8_mask(bytes, bytes);
  }
  static Vector Xor(Vector a, Vector b) { return _mm512_xor_si512(a, b); }
  static Vector Min(Vector a, Vector b) { return _mm512_min_epu8(a, b); }
  template <int kTable>
  static Vector Ternary(Vector a, Vector b, Vector c) {
    return _mm512_ternarylogic_epi32(a, b, c, kTable);
  }
  // Four texts from the eight offsets at `bounds`, a begin and its end each,
  // stored in the layout of the standard library's string_view: its length,
  // then its data (the scanner tests fail for any other).
  static void TextsTo(std::string_view* texts, const char* begin,
                      const uint16_t* bounds) {
    const __m512i at = _mm512_cvtepu16_epi64(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(bounds)));
    // Each begin beside its end, and each end beside its begin.
    const __m512i swapped = _mm512_shuffle_epi32(at, _MM_PERM_BADC);
    const __m512i lengths = _mm512_sub_epi64(swapped, at);
    _mm512_storeu_si512(
        texts, _mm512_mask_add_epi64(
                   lengths, 0xAA, swapped,
                   _mm512_set1_epi64(reinterpret_cast<intptr_t>(begin))));
  }
  // The bytes of `indices` that `keep` selects, first, each widened to 16
  // bits and added to `base`, and stored at `to`: a window has fewer than
  // half its bytes' bits set.
  static void CompressTo(uint16_t* to, Bits keep, Vector indices,
                         uint32_t base) {
    const __m512i kept = _mm512_maskz_compress_epi8(keep, indices);
    _mm512_storeu_si512(
        to, _mm512_add_epi16(_mm512_cvtepu8_epi16(_mm512_castsi512_si256(kept)),
                             _mm512_set1_epi16(static_cast<short>(base))));
  }
};

struct Lanes256 {
  using Vector = __m256i;
  static Vector Load(const char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  static Vector Splat(char c) { return _mm256_set1_epi8(c); }
  static Vector Indices() {
    return _mm256_set_epi8(31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19,
                           18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4,
                           3, 2, 1, 0);
  }
  static Bits Is(Vector bytes, Vector splat) {
    return _mm256_cmpeq_epi8_mask(bytes, splat);
  }
  static Bits IsZero(Vector bytes) {
    return _mm256_testn_epi8_mask(bytes, bytes);
  }
  static Vector Xor(Vector a, Vector b) { return _mm256_xor_si256(a, b); }
  static Vector Min(Vector a, Vector b) { return _mm256_min_epu8(a, b); }
  template <int kTable>
  static Vector Ternary(Vector a, Vector b, Vector c) {
    return _mm256_ternarylogic_epi32(a, b, c, kTable);
  }
  static void TextsTo(std::string_view* texts, const char* begin,
                      const uint16_t* bounds) {
    const __m256i at = _mm256_cvtepu16_epi32(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(bounds)));
    const __m256i swapped = _mm256_shuffle_epi32(at, 0xB1);
    const __m256i lengths = _mm256_sub_epi32(swapped, at);
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(texts),
        _mm256_mask_add_epi32(
            lengths, 0xAA, swapped,
            _mm256_set1_epi32(reinterpret_cast<intptr_t>(begin))));
  }
  static void CompressTo(uint16_t* to, Bits keep, Vector indices,
                         uint32_t base) {
    const __m256i kept = _mm256_maskz_compress_epi8(keep, indices);
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(to),
        _mm256_add_epi16(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(kept)),
                         _mm256_set1_epi16(static_cast<short>(base))));
  }
};

using Lanes = std::conditional_t<kWindow == 64, Lanes512, Lanes256>;
static_assert(sizeof(std::string_view) == 2 * sizeof(size_t));
using Vector = Lanes::Vector;
static_assert(sizeof(Vector) == kWindow, "a window is one vector");

// The truth tables of ternary logic, over its operands a, b and c.
constexpr int kAOrBXorC = 0xF6;  // a | (b ^ c)

// A mask kept in a general register: seen into, the compiler builds the bit
// arithmetic after it as masked compares and moves between the register
// files.
Bits Hidden(Bits bits) {
  __asm__("" : "+r"(bits));
  return bits;
}

// A splat the compiler cannot see into, so that it keeps it in a register
// in place of building it afresh in the loop.
Vector HiddenSplat(char c) {
  Vector splat = Lanes::Splat(c);
  __asm__("" : "+v"(splat));
  return splat;
}

class Bytes {
 public:
  Bytes()
      : cr_(HiddenSplat('\r')),
        lf_(HiddenSplat('\n')),
        quote_(HiddenSplat(kQuote)),
        blank_(HiddenSplat(kBlank)),
        indices_(Lanes::Indices()),
        tag_bytes_(
            TagSplats(std::make_index_sequence<std::size(kCountedTags)>())) {}

  // The upper halves of the vector registers hold data after 256-bit and
  // 512-bit code, which slows the SSE code that runs after it.
  static void EndVectorState() { _mm256_zeroupper(); }

  Bits LineEnds(const char* p) const {
    const Vector b = Lanes::Load(p);
    return Hidden(Lanes::Is(b, cr_) | Lanes::Is(b, lf_));
  }

  Bits Quotes(const char* p) const {
    return Hidden(Lanes::Is(Lanes::Load(p), quote_));
  }

  // The tag test is made of XOR, ternary logic and minimum, which run on
  // every vector unit, and ends in one test into a mask: compares into
  // masks share two of the units with the shuffles. A byte of the result is
  // 0 where a tag and its blank begin.
  TagBits BlanksAndTags(const char* p) const {
    static_assert(kTagSize == 2, "a tag is two vectors' bytes");
    const Vector b0 = Lanes::Load(p);
    const Vector b1 = Lanes::Load(p + 1);
    Vector miss = TagMiss(b0, b1, tag_bytes_.front());
    for (const TagSplat& tag : std::span(tag_bytes_).subspan<1>()) {
      miss = Lanes::Min(miss, TagMiss(b0, b1, tag));
    }
    miss = Lanes::Ternary<kAOrBXorC>(miss, Lanes::Load(p + kTagSize), blank_);
    return {Hidden(Lanes::Is(b0, blank_)), Hidden(Lanes::IsZero(miss))};
  }

  // Four texts at a time, in one store each.
  static_assert(kTextsOverrun >= 3);
  static size_t MakeTexts(const char* begin, const uint16_t* bounds,
                          size_t bound_count, std::string_view* texts) {
    const size_t count = bound_count / 2;
    for (size_t i = 0; i < count; i += 4) {
      Lanes::TextsTo(texts + i, begin, bounds + 2 * i);
    }
    return count;
  }

  // Writes PieceTexts::kBoundsOverrun offsets, a window's half.
  void CompressOffsets(Bits found, uint32_t base, uint16_t* to) const {
    assert(SetBitCount(found) <= PieceTexts::kBoundsOverrun);
    Lanes::CompressTo(to, found, indices_, base);
  }

 private:
  struct TagSplat {
    Vector first, second;
  };
  using TagSplatArray = std::array<TagSplat, std::size(kCountedTags)>;

  template <size_t... kTag>
  static TagSplatArray TagSplats(std::index_sequence<kTag...>) {
    return {TagSplat{HiddenSplat(kCountedTags[kTag][0]),
                     HiddenSplat(kCountedTags[kTag][1])}...};
  }

  // 0 in the lanes where b0 holds the tag's first byte and b1 its second.
  static Vector TagMiss(Vector b0, Vector b1, const TagSplat& tag) {
    // The XOR first, as ternary logic writes over its first operand.
    return Lanes::Ternary<kAOrBXorC>(Lanes::Xor(b1, tag.second), b0, tag.first);
  }

  Vector cr_, lf_, quote_, blank_, indices_;
  TagSplatArray tag_bytes_;
};

}  // namespace

const RecordScanner kScanner = {"avx512", tally::FindTexts<Bytes>};

}  // namespace tally::avx512

#include "platform/instruction_region_end.h"
