// The search for double quotes in long lines, which the run's scan leaves
// to a search of its own. Where the compiler offers SSE2 it looks at 16
// bytes at a time; elsewhere a plain loop gives the same answers.
#ifndef TALLY_TEXT_BYTE_SCAN_H_
#define TALLY_TEXT_BYTE_SCAN_H_

namespace tally {

// The first double quote in [begin, end), or `end` when there is none.
const char* FindQuote(const char* begin, const char* end);

}  // namespace tally

#endif  // TALLY_TEXT_BYTE_SCAN_H_
