// What the end-to-end tests compare a run with: bytes whose difference a
// failure shows readably however large they are, a whole folder, entry by
// entry, and the reference tally of a data file. Also names the tests of
// their tables after their rows.
#ifndef TALLY_TESTS_E2E_RUN_CHECKS_H_
#define TALLY_TESTS_E2E_RUN_CHECKS_H_

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "e2e/run_tally.h"
#include "test_files.h"

namespace tally::testing {

// Whether `got` holds the bytes of `want`; if not, their sizes and where
// they first differ, so that a failure over megabytes stays readable.
::testing::AssertionResult SameBytes(const std::string& got,
                                     const std::string& want);

// Whether `dir` holds exactly the entries of `want`, byte for byte, those of
// its subdirectories included under "name/".
::testing::AssertionResult HoldsExactly(const std::string& dir,
                                        const Entries& want);

// A data file to run the tool on, and its name.
struct Shape {
  const char* name;
  std::string data;
};

// Runs the tool as `options` say on each of `shapes`, as temp.txt of a fresh
// folder, and expects what the reference tally gives (reference_tally.h):
// status 0, nothing on standard error, its console output, and the data
// file, the result file and an empty work file as the only files left.
void ExpectTheReferenceTallyOfEach(std::span<const Shape> shapes,
                                   const RunOptions& options);

// Names each test of a table after its row's `name`.
struct RowName {
  template <typename Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
    return info.param.name;
  }
};

}  // namespace tally::testing

#endif  // TALLY_TESTS_E2E_RUN_CHECKS_H_
