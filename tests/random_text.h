// Random data files for differential tests: lines built from the pieces that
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

}  // namespace tally::testing

#endif  // TALLY_TESTS_RANDOM_TEXT_H_
