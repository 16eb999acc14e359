// Which lines of the data file are counted records, and what their text is.
#ifndef TALLY_TALLY_RECORD_H_
#define TALLY_TALLY_RECORD_H_

#include <string_view>

#include "text/byte_scan.h"

namespace tally {

// The text of `line` when it is a counted record, or an empty piece when it
// is not. A counted record's first blank-separated field is exactly ch, cv or
// BL (blank meaning byte 0x20 only), and split at double quotes it has at
// least two fields; its text is the second of those fields, so it is never
// empty. The result is a piece of `line`.
//
// At least kScanPadding bytes behind the end of `line` must be readable, as
// they are behind every line LineReader hands out: the search reads whole
// blocks of bytes and ignores those past the line.
//
// This is SplitFields' definition of a field, worked out for these two
// questions so that a line is looked at no further than they need.
std::string_view CountedRecordText(std::string_view line);

}  // namespace tally

#endif  // TALLY_TALLY_RECORD_H_
