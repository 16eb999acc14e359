// Searches of a span of bytes for a byte, a NUL or a line end, and for the
// last line end. Where the build's baseline is SSE2 (TALLY_BASELINE_SSE2)
// they look at 16 bytes at a time, and at 64 between hits; elsewhere a plain
// loop gives the same answers.
#ifndef TALLY_TEXT_BYTE_SCAN_H_
#define TALLY_TEXT_BYTE_SCAN_H_

#include "platform/outside_instruction_region.h"

namespace tally {

// The first `byte` in [begin, end), or `end` when there is none.
const char* FindByte(const char* begin, const char* end, char byte);

// The first NUL byte in [begin, end), or `end` when there is none: the C
// library's memchr on POSIX systems, where it is tuned for each processor,
// FindByte on Windows, whose C library searches a byte at a time (one
// source file for each system), each the faster on its system
// (doc/design.md, "glibc's memchr for the NUL search").
const char* FindNul(const char* begin, const char* end);

// Whether `byte` ends a line: a CR or an LF.
constexpr bool IsLineEnd(char byte) { return byte == '\r' || byte == '\n'; }

// The first CR or LF in [begin, end), or `end` when there is none.
const char* FindLineEnd(const char* begin, const char* end);

// Just past the last CR or LF in [begin, end), or null when there is none.
const char* AfterLastLineEnd(const char* begin, const char* end);

}  // namespace tally

#endif  // TALLY_TEXT_BYTE_SCAN_H_
