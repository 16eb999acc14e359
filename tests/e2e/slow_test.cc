// End-to-end runs too long for every build: a count past the largest 32-bit
// signed number, through 15 GB of records that never touch the disk. They run
// under the CTest label "slow", and only when TALLY_SLOW_TESTS is set:
//   TALLY_SLOW_TESTS=1 ctest --test-dir build -L slow --output-on-failure
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "e2e/fifo_feeder.h"
#include "e2e/run_checks.h"
#include "e2e/run_tally.h"
#include "test_files.h"

namespace tally::testing {
namespace {

class SlowEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("TALLY_SLOW_TESTS") == nullptr) {
      GTEST_SKIP() << "runs only with TALLY_SLOW_TESTS set";
    }
  }
};

TEST_F(SlowEndToEndTest, ACountPast2147483647ThroughANamedPipe) {
  const std::string kLine = "ch \"a\"\n";
  std::string block;
  for (size_t i = 0; i < (1 << 20) / kLine.size(); ++i) block += kLine;
  const uint64_t lines_per_block = block.size() / kLine.size();
  const uint64_t kRepeat = (uint64_t{1} << 31) / lines_per_block + 1;
  const std::string kTail = "cv \"last\"\r\nch \"a\"";
  TempDir dir;
  FifoFeeder feeder(dir.File("temp.txt"), block, kRepeat, kTail);
  RunResult run = RunTallyIn(dir.path());
  EXPECT_EQ(feeder.Finish(), kRepeat * block.size() + kTail.size());
  const uint64_t count = kRepeat * lines_per_block + 1;
  ASSERT_GT(count, uint64_t{2147483648});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "\"a\"\r\n\"last\"\r\n");
  EXPECT_TRUE(HoldsExactly(
      dir.path(),
      {{"temp.txt", "<fifo>"},
       {"kekka.csv", "\"a\"," + std::to_string(count) + "\r\n\"last\",1\r\n"},
       {"ZUD_TEMP.TXT", ""}}));
}

}  // namespace
}  // namespace tally::testing
