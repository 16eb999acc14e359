// The byte searches that look at every byte of the data file, and so the
// tool's hottest loops. Where the compiler offers SSE2 they look at 16 bytes
// at a time; elsewhere a plain loop gives the same answers. This file is the
// only place that knows of vector instructions.
#ifndef TALLY_TEXT_BYTE_SCAN_H_
#define TALLY_TEXT_BYTE_SCAN_H_

#include <cstddef>
#include <cstdint>

namespace tally {

// The first double quote in [begin, end), or `end` when there is none.
const char* FindQuote(const char* begin, const char* end);

// The number of bytes that LineEndMask reads.
inline constexpr int kMaskBytes = 64;

// One bit per byte of the kMaskBytes bytes at `p`, bit i for p[i]: set where
// the byte is CR, LF or NUL. All kMaskBytes bytes must be readable.
uint64_t LineEndMask(const char* p);

// How far past the end of its bytes a mask may read. A buffer that is
// scanned keeps this many readable bytes behind its end, so that a mask can
// be taken at any offset of its bytes.
inline constexpr size_t kScanPadding = kMaskBytes;

// The same for double quotes.
uint64_t QuoteMask(const char* p);

}  // namespace tally

#endif  // TALLY_TEXT_BYTE_SCAN_H_
