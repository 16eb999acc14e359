// The tool run under valgrind's memory checker on the bundled example and on
// a random file of each shape (short lines, lines longer than a read block,
// many keys): any read of memory that was never written, or outside a block,
// fails the test. Valgrind is slow, so this runs only when TALLY_VALGRIND
// names it (CI sets it):
//
//   TALLY_VALGRIND=$(command -v valgrind) ctest --test-dir build -R Valgrind
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "e2e/run_checks.h"
#include "e2e/run_tally.h"
#include "random_text.h"
#include "test_files.h"

namespace tally::testing {
namespace {

// Lines of up to a few dozen bytes.
std::string ShortLines(std::mt19937& rng) { return RandomDataFile(rng, 20000); }

// Records and other lines longer than a read block, among short ones, with
// runs of double quotes in them, and short texts on long lines, which the
// store reads past their ends.
std::string LongLines(std::mt19937& rng) {
  std::string data;
  for (size_t size : {size_t{300} << 10, size_t{70} << 10, size_t{1} << 20}) {
    data += "ch \"" + std::string(size, 'k') + "\"\r\n";
    data += std::string(size, ' ') + "cv \"s\"\n";
    data += "ch " + std::string(size, 'x') + " \"short\" " +
            std::string(size, 'r') + "\r\n";
    data += RandomDataFile(rng, 30);
    data += "xx \"\"\"" + std::string(size, 'q') + "\"\"\n";
    data += "BL 1 \"" + std::string(size / 2, 'b') + "\" " +
            std::string(size / 2, 'z') + "\r";
  }
  return data;
}

// Tens of thousands of distinct texts, so that the key store grows again and
// again.
std::string ManyKeys(std::mt19937& rng) {
  return RandomLargeDataFile(rng, 2 << 20, 50000);
}

TEST(ValgrindTest, FindsNoMemoryErrorOnTheExampleAndEachShape) {
  const char* valgrind = std::getenv("TALLY_VALGRIND");
  if (valgrind == nullptr || *valgrind == '\0') {
    GTEST_SKIP() << "runs only with TALLY_VALGRIND set to valgrind's path";
  }
  if (TallyIsWindowsProgram()) {
    GTEST_SKIP() << "valgrind runs Linux programs only";
  }
  if (TALLY_SANITIZED) {
    GTEST_SKIP() << "the sanitizer's run-time and valgrind exclude each other";
  }
  std::mt19937 rng(19);
  const Shape kShapes[] = {
      {"example", ReadFile(std::string(TALLY_EXAMPLES_DIR) + "/temp.txt")},
      {"short lines", ShortLines(rng)},
      {"long lines", LongLines(rng)},
      {"many keys", ManyKeys(rng)},
  };
  // The tool's own operator new and delete take their memory from malloc
  // and give it back to free; valgrind puts its own operator new in place
  // and would take each delete, inlined as free, for a mismatch.
  ExpectTheReferenceTallyOfEach(
      kShapes, {.program = valgrind,
                .args = {"-q", "--error-exitcode=99",
                         "--show-mismatched-frees=no", TallyExecutable()}});
}

}  // namespace
}  // namespace tally::testing
