// The byte searches that look at every byte of the data file, and so the
// tool's hottest loops. Where the compiler offers SSE2 they look at 16 bytes
// at a time; elsewhere a plain loop gives the same answers. This file is the
// only place that knows of vector instructions.
#ifndef TALLY_TEXT_BYTE_SCAN_H_
#define TALLY_TEXT_BYTE_SCAN_H_

namespace tally {

// The first CR, LF or NUL byte in [begin, end), or `end` when there is none.
const char* FindLineEnd(const char* begin, const char* end);

// The first double quote in [begin, end), or `end` when there is none.
const char* FindQuote(const char* begin, const char* end);

}  // namespace tally

#endif  // TALLY_TEXT_BYTE_SCAN_H_
