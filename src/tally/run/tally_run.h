// The tally run: the program's whole main flow, from naming the result file
// to writing it.
#ifndef TALLY_TALLY_RUN_TALLY_RUN_H_
#define TALLY_TALLY_RUN_TALLY_RUN_H_

#include <string_view>

namespace tally {

// The data file, read from the current directory.
inline constexpr std::string_view kDataFileName = "temp.txt";

// The program's entry. Names the result file from the command line; when the
// data file is missing, says so and returns 0; otherwise counts its records,
// writes the result files and returns 0. Any failure ends in the run-wide
// error report and returns 1.
int RunTally();

}  // namespace tally

#endif  // TALLY_TALLY_RUN_TALLY_RUN_H_
