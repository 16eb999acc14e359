// End-to-end runs too long for every build: a count past the largest 32-bit
// signed number, through 15 GB of records that never touch the disk, and a
// line of gigabytes. They run under the CTest label "slow", and only when
// TALLY_SLOW_TESTS is set (.ci/windows runs the one for tally.exe):
//   TALLY_SLOW_TESTS=1 ctest --test-dir build -L slow --output-on-failure
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
  FifoFeeder feeder(dir.File("temp.txt"), "", block, kRepeat, kTail);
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

// A line of `mib` MiB with a text of one byte, a rest of quotes, blanks
// and fields, and records after it: only the text is held.
struct HugeLine {
  explicit HugeLine(uint64_t mib) : repeat(mib) {
    const std::string kPattern = "1 \"dump\" \"\"x ";
    while (block.size() < (1 << 20)) block += kPattern;
    block.resize(1 << 20);
  }
  uint64_t size() const {
    return head.size() + repeat * block.size() + tail.size();
  }

  const std::string head = "ch \"a\" ";
  std::string block;
  const uint64_t repeat;
  const std::string tail = "\"z\r\ncv \"b\"\r\nch \"a\"";
};

void ExpectHugeLineCounted(const RunResult& run, const TempDir& dir) {
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "\"a\"\r\n\"b\"\r\n");
  EXPECT_EQ(ReadFile(dir.File("kekka.csv")), "\"a\",2\r\n\"b\",1\r\n");
  EXPECT_EQ(ReadFile(dir.File("ZUD_TEMP.TXT")), "");
}

// 3 GiB under a limit of the address space of 256 MiB.
TEST_F(SlowEndToEndTest, AHugeLineWithAShortTextThroughANamedPipe) {
  if (TallyIsWindowsProgram()) {
    GTEST_SKIP() << "an address space limit also starves wine itself, and "
                    "tally.exe reads no named pipe there";
  }
  const HugeLine kLine(3072);
  TempDir dir;
  FifoFeeder feeder(dir.File("temp.txt"), kLine.head, kLine.block, kLine.repeat,
                    kLine.tail);
  RunResult run = RunTallyIn(dir.path(), {.address_space_limit = 256L << 20});
  EXPECT_EQ(feeder.Finish(), kLine.size());
  ExpectHugeLineCounted(run, dir);
  EXPECT_TRUE(HoldsExactly(dir.path(), {{"temp.txt", "<fifo>"},
                                        {"kekka.csv", "\"a\",2\r\n\"b\",1\r\n"},
                                        {"ZUD_TEMP.TXT", ""}}));
}

// 2.5 GiB in tally.exe, more than a 32-bit program could hold whole, from a
// file on disk, as Wine reads no named pipe.
TEST_F(SlowEndToEndTest, AHugeLineWithAShortTextInTallyExe) {
  if (!TallyIsWindowsProgram()) {
    GTEST_SKIP() << "the native run takes the named pipe above";
  }
  const HugeLine kLine(2560);
  TempDir dir;
  if (std::filesystem::space(dir.path()).available < kLine.size() + (1 << 30)) {
    GTEST_SKIP() << "the disk lacks room for the line";
  }
  {
    std::ofstream file(dir.File("temp.txt"), std::ios::binary);
    file << kLine.head;
    for (uint64_t i = 0; i < kLine.repeat; ++i) file << kLine.block;
    file << kLine.tail;
    ASSERT_TRUE(file.flush()) << "the line could not be written";
  }
  RunResult run = RunTallyIn(dir.path());
  ExpectHugeLineCounted(run, dir);
  EXPECT_EQ(std::filesystem::file_size(dir.File("temp.txt")), kLine.size());
}

}  // namespace
}  // namespace tally::testing
