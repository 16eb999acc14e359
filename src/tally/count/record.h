// Which lines of the data file are counted records, and what their text is:
// the one definition of the record's tags, from which the scanners derive
// their byte tests.
#ifndef TALLY_TALLY_COUNT_RECORD_H_
#define TALLY_TALLY_COUNT_RECORD_H_

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "platform/outside_instruction_region.h"

namespace tally {

// The tags of the counted records, compared byte for byte: a record's first
// blank-separated field is exactly one of them.
inline constexpr std::string_view kCountedTags[] = {"ch", "cv", "BL"};

// The blank, the one byte that separates fields (a tab does not).
inline constexpr char kBlank = ' ';

// The double quote, which encloses a record's text.
inline constexpr char kQuote = '"';

// The scanners test a line's first bytes for every tag at once, as two bytes
// and the blank after them: a tag of another size needs other byte tests.
inline constexpr size_t kTagSize = 2;
static_assert(std::ranges::all_of(kCountedTags,
                                  [](std::string_view tag) {
                                    return tag.size() == kTagSize &&
                                           tag.find(kBlank) == tag.npos;
                                  }),
              "the record scanners take every tag to be two bytes, no blank");

// A counted tag and its blank.
inline constexpr size_t kTagBytes = kTagSize + 1;

// Whether the kTagBytes bytes at `p` are a counted tag and its blank.
constexpr bool IsCountedTag(const char* p) {
  return p[kTagSize] == kBlank &&
         std::ranges::find(kCountedTags, std::string_view(p, kTagSize)) !=
             std::end(kCountedTags);
}

// The search for the text of a line's record through the line's bytes given
// in parts, one after the other, as a line too long to be held whole is
// read: each part is looked at once and passed over, and nothing of it is
// kept but the bytes of a tag that the end of a part cuts.
class RecordTextSearch {
 public:
  // The bytes of `part`, the line's next bytes (no line end among them),
  // that belong to its record's text, as a view into `part`: empty when
  // none do. The views of all the parts, joined, are CountedRecordText of
  // the whole line.
  std::string_view Next(std::string_view part);

 private:
  // Where the search stands: in the blanks that open the line, in its first
  // field, in the bytes before the first double quote, in the run of double
  // quotes, in the text, or past what can matter.
  enum class Stage { kBlanks, kTag, kBeforeQuote, kQuotes, kText, kPassed };

  Stage stage_ = Stage::kBlanks;
  char tag_[kTagBytes] = {};
  size_t tag_size_ = 0;  // the bytes of tag_ read so far
};

// The text of `line` when it is a counted record, or an empty view when it is
// not. A counted record's first blank-separated field is exactly one of
// kCountedTags, and split at double quotes it has at least two fields; its
// text is the second of those fields, so it is never empty. The result is a
// view into `line`.
//
// This is SplitFields' definition of a field, worked out for these two
// questions so that a line is looked at no further than they need: the
// search above, through the line as one part. The run finds most records
// many lines at a time (tally/count/record_scan.h), and asks this of the
// lines that scan leaves to it.
std::string_view CountedRecordText(std::string_view line);

}  // namespace tally

#endif  // TALLY_TALLY_COUNT_RECORD_H_
