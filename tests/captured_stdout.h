// Standard output of the test process sent to a file for a while, so that a
// test can read back what the tool's console code wrote there.
#ifndef TALLY_TESTS_CAPTURED_STDOUT_H_
#define TALLY_TESTS_CAPTURED_STDOUT_H_

#include <string>

#include "test_files.h"

namespace tally::testing {

class CapturedStdout {
 public:
  // Sends descriptor 1 to a fresh file (or to `fd`, when given, which the
  // capture then owns).
  explicit CapturedStdout(int fd = -1);
  ~CapturedStdout();
  CapturedStdout(const CapturedStdout&) = delete;
  CapturedStdout& operator=(const CapturedStdout&) = delete;

  // Gives descriptor 1 back and returns what reached the file.
  std::string Take();

 private:
  TempDir dir_;
  int saved_ = -1;
};

}  // namespace tally::testing

#endif  // TALLY_TESTS_CAPTURED_STDOUT_H_
