// Which lines of the data file are counted records, and what their text is.
#ifndef TALLY_TALLY_COUNT_RECORD_H_
#define TALLY_TALLY_COUNT_RECORD_H_

#if defined(TALLY_INSTRUCTION_REGION)
#error \
    "tally/count/record.h must be included before the instruction region opens"
#endif

#include <string_view>

namespace tally {

// The text of `line` when it is a counted record, or an empty piece when it
// is not. A counted record's first blank-separated field is exactly ch, cv or
// BL (blank meaning byte 0x20 only), and split at double quotes it has at
// least two fields; its text is the second of those fields, so it is never
// empty. The result is a piece of `line`.
//
// This is SplitFields' definition of a field, worked out for these two
// questions so that a line is looked at no further than they need. The run
// finds most records many lines at a time (tally/count/record_scan.h), and asks
// this of the lines that scan leaves to it.
std::string_view CountedRecordText(std::string_view line);

}  // namespace tally

#endif  // TALLY_TALLY_COUNT_RECORD_H_
