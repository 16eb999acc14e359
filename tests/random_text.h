// Random data files for differential tests: lines built from the parts that
// matter to the rules (tags in several letter cases, blanks, tabs, runs of
// double quotes, commas, bytes above 0x7F) joined by every kind of line end,
// with now and then a NUL byte.
#ifndef TALLY_TESTS_RANDOM_TEXT_H_
#define TALLY_TESTS_RANDOM_TEXT_H_

#include <random>
#include <string>

namespace tally::testing {

// One line without a line end (it may hold a NUL only if `allow_nul`).
std::string RandomLine(std::mt19937& rng, bool allow_nul = false);

// A data file of about `line_count` lines with mixed line ends.
std::string RandomDataFile(std::mt19937& rng, int line_count);

// A data file of at least `size` bytes, many read blocks long: mostly
// records of about `distinct_texts` distinct texts, so that the tally's index
// grows several times, among lines from RandomLine, lines longer than a mask
// of bytes, and now and then one longer than a read block, with runs of
// double quotes in the long lines.
std::string RandomLargeDataFile(std::mt19937& rng, size_t size,
                                int distinct_texts);

}  // namespace tally::testing

#endif  // TALLY_TESTS_RANDOM_TEXT_H_
