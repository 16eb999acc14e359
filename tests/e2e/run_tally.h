// Runs the built tally executable as a user would: in a directory of the
// test's choosing, with arguments, and with standard output captured or
// broken on purpose.
#ifndef TALLY_TESTS_E2E_RUN_TALLY_H_
#define TALLY_TESTS_E2E_RUN_TALLY_H_

#include <cstddef>
#include <string>
#include <vector>

namespace tally::testing {

enum class Stdout {
  kCaptured,        // a pipe read to its end
  kClosed,          // no descriptor 1 at all
  kFull,            // /dev/full
  kReaderGone,      // a pipe whose reading end is closed before the run
  kReaderLeaves,    // a pipe whose reader leaves after kReaderLeavesAfter bytes
};

// How much of standard output a kReaderLeaves reader reads before it closes
// the pipe, while the tool may still be writing.
inline constexpr size_t kReaderLeavesAfter = 4096;

struct RunOptions {
  std::vector<std::string> args;
  Stdout stdout_mode = Stdout::kCaptured;
  bool as_unprivileged_user = false;  // when run by root: as "nobody"
  long address_space_limit = 0;       // bytes; 0: no limit
  long file_size_limit = 0;           // bytes a file may reach; 0: no limit
};

struct RunResult {
  std::string out;  // everything written to standard output
  int status = -1;  // exit status; 128 + N when killed by signal N
};

// The executable under test: $TALLY_EXE when set, else the one just built.
std::string TallyExecutable();

RunResult RunTallyIn(const std::string& dir, const RunOptions& options = {});

// `out` with the eight hex digits of each error report's code location
// replaced by "XXXXXXXX", so that reports can be compared whole.
std::string MaskCodeLocation(const std::string& out);

}  // namespace tally::testing

#endif  // TALLY_TESTS_E2E_RUN_TALLY_H_
