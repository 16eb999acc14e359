// The byte searches over 16-byte masks, with SSE2 or a plain loop; see
// byte_scan.h.
#include "text/byte_scan.h"

#include <bit>
#include <cstddef>

#include "platform/instruction_set.h"
#include "text/bits.h"
#if TALLY_BASELINE_SSE2
#include <emmintrin.h>
#endif

namespace tally {

namespace {

#if TALLY_BASELINE_SSE2

constexpr ptrdiff_t kVectorBytes = 16;

// One vector's bits, 0xFF where its byte is one sought.
__m128i Hits(const char* p, __m128i wanted) {
  return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                        wanted);
}

__m128i LineEndLanes(const char* p) {
  return _mm_or_si128(Hits(p, _mm_set1_epi8('\r')),
                      Hits(p, _mm_set1_epi8('\n')));
}

// The first byte in [begin, end) that `hits` marks, when the whole vectors
// from `begin` hold one, or else where they end: four vectors at a time
// while none is marked (one branch for 64 bytes over long spans), then one
// at a time. The caller goes on from there a byte at a time.
template <class Marks>
const char* SkipForward(const char* begin, const char* end, Marks hits) {
  const char* p = begin;
  for (; end - p >= 4 * kVectorBytes; p += 4 * kVectorBytes) {
    __m128i any = _mm_or_si128(_mm_or_si128(hits(p), hits(p + 16)),
                               _mm_or_si128(hits(p + 32), hits(p + 48)));
    if (_mm_movemask_epi8(any) != 0) break;
  }
  for (; end - p >= kVectorBytes; p += kVectorBytes) {
    if (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits(p)))) {
      return p + LowestSetBit(mask);
    }
  }
  return p;
}

const char* SkipToByte(const char* begin, const char* end, char byte) {
  const __m128i wanted = _mm_set1_epi8(byte);
  return SkipForward(begin, end,
                     [&](const char* at) { return Hits(at, wanted); });
}

const char* SkipToLineEnd(const char* begin, const char* end) {
  return SkipForward(begin, end, LineEndLanes);
}

// The same from `end` backwards for line ends: just past the last one in
// [begin, end), when the whole vectors before `end` hold one, or else where
// they begin.
const char* SkipBackToLineEnd(const char* begin, const char* end) {
  const char* p = end;
  for (; p - begin >= 4 * kVectorBytes; p -= 4 * kVectorBytes) {
    __m128i any =
        _mm_or_si128(_mm_or_si128(LineEndLanes(p - 64), LineEndLanes(p - 48)),
                     _mm_or_si128(LineEndLanes(p - 32), LineEndLanes(p - 16)));
    if (_mm_movemask_epi8(any) != 0) break;
  }
  for (; p - begin >= kVectorBytes; p -= kVectorBytes) {
    if (unsigned mask =
            static_cast<unsigned>(_mm_movemask_epi8(LineEndLanes(p - 16)))) {
      // Just past the highest set bit.
      return p - 16 + std::bit_width(mask);
    }
  }
  return p;
}

#else

// Without vectors the searches go a byte at a time from the start.
const char* SkipToByte(const char* begin, const char*, char) { return begin; }
const char* SkipToLineEnd(const char* begin, const char*) { return begin; }
const char* SkipBackToLineEnd(const char*, const char* end) { return end; }

#endif

}  // namespace

const char* FindByte(const char* begin, const char* end, char byte) {
  const char* p = SkipToByte(begin, end, byte);
  while (p != end && *p != byte) ++p;
  return p;
}

const char* FindLineEnd(const char* begin, const char* end) {
  const char* p = SkipToLineEnd(begin, end);
  while (p != end && !IsLineEnd(*p)) ++p;
  return p;
}

const char* AfterLastLineEnd(const char* begin, const char* end) {
  for (const char* p = SkipBackToLineEnd(begin, end); p != begin; --p) {
    if (IsLineEnd(p[-1])) return p;
  }
  return nullptr;
}

}  // namespace tally
