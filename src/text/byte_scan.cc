#include "text/byte_scan.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tally {

namespace {

#if defined(__SSE2__)

constexpr int kVectorBytes = 16;

__m128i Load(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// One bit per byte of the 16 at `p`: set where the byte is CR, LF or NUL.
unsigned LineEndMask16(const char* p) {
  __m128i bytes = Load(p);
  __m128i hits = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')),
                   _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))),
      _mm_cmpeq_epi8(bytes, _mm_setzero_si128()));
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
}

unsigned QuoteMask16(const char* p) {
  __m128i hits = _mm_cmpeq_epi8(Load(p), _mm_set1_epi8('"'));
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
}

#endif

}  // namespace

const char* FindQuote(const char* begin, const char* end) {
  const char* p = begin;
#if defined(__SSE2__)
  for (; end - p >= kVectorBytes; p += kVectorBytes) {
    if (unsigned mask = QuoteMask16(p)) return p + std::countr_zero(mask);
  }
#endif
  while (p != end && *p != '"') ++p;
  return p;
}

uint64_t LineEndMask(const char* p) {
  uint64_t mask = 0;
#if defined(__SSE2__)
  for (int i = 0; i < kMaskBytes; i += kVectorBytes) {
    mask |= static_cast<uint64_t>(LineEndMask16(p + i)) << i;
  }
#else
  for (int i = 0; i < kMaskBytes; ++i) {
    char c = p[i];
    mask |= static_cast<uint64_t>(c == '\r' || c == '\n' || c == '\0') << i;
  }
#endif
  return mask;
}

uint64_t QuoteMask(const char* p) {
  uint64_t mask = 0;
#if defined(__SSE2__)
  for (int i = 0; i < kMaskBytes; i += kVectorBytes) {
    mask |= static_cast<uint64_t>(QuoteMask16(p + i)) << i;
  }
#else
  for (int i = 0; i < kMaskBytes; ++i) {
    mask |= static_cast<uint64_t>(p[i] == '"') << i;
  }
#endif
  return mask;
}

}  // namespace tally
