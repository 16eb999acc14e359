// The field splitter: the one definition of what a field of a line is.
#ifndef TALLY_TEXT_SPLIT_FIELDS_H_
#define TALLY_TEXT_SPLIT_FIELDS_H_

#include <cstddef>
#include <string_view>

#include "platform/string_list.h"

namespace tally {

// Appends to `list`, in order, the non-empty runs of bytes of `text` that do
// not hold `delimiter`: leading, trailing and repeated delimiters make no
// empty fields. Bytes are compared one at a time, with no notion of quoting or
// multi-byte characters. Returns list.Count() after the call, or 0 without
// touching `list` when `text` is empty or `delimiter` is the NUL byte.
size_t SplitFields(std::string_view text, char delimiter, TStringList& list);

}  // namespace tally

#endif  // TALLY_TEXT_SPLIT_FIELDS_H_
