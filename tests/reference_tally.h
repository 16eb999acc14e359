// A plain reference tally, written the simplest way from the rules: the whole
// text in memory, cut into lines one byte at a time, each line split with
// SplitFields, keys found in a std::map. The tool's own, faster code is
// checked against it.
#ifndef TALLY_TESTS_REFERENCE_TALLY_H_
#define TALLY_TESTS_REFERENCE_TALLY_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tally::testing {

// The lines of `text`, cut at CR LF, lone CR and lone LF, up to the first NUL.
std::vector<std::string> ReferenceLines(std::string_view text);

// The record text of `line` when SplitFields makes it a counted record.
std::optional<std::string> ReferenceRecordText(std::string_view line);

// The record texts of the counted records of `text`, in order.
std::vector<std::string> ReferenceRecordTexts(std::string_view text);

struct ReferenceResult {
  std::vector<std::string> keys;  // first-seen order, with their quotes
  std::vector<int64_t> counts;
  std::string console;  // what the tool prints
  std::string table;    // what the result file holds
};

ReferenceResult ReferenceTally(std::string_view data_file);

}  // namespace tally::testing

#endif  // TALLY_TESTS_REFERENCE_TALLY_H_
