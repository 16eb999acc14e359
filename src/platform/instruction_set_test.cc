// The instruction sets: lists of their names, what this processor is found
// to have against what the compiler's own check says, and the choice of
// variants from a table for processors with and without their instructions.
#include "platform/instruction_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <span>
#include <string_view>
#include <vector>

namespace tally {
namespace {

// Each set's name stands for its own row, and a list for all it names.
static_assert([]() consteval {
  // Named finds the first row with a given name while Row sets the bit of the row asked for, so a
  // name repeated in the table would make the later row differ and stop the build.
  for (size_t row = 0; row < kInstructionSetCount; ++row) {
    if (Instructions::Named(kInstructionSets[row].name) !=
        Instructions::Row(row)) {
      return false;
    }
  }
  return true;
}());
// The list's order does not matter, as each name only sets the bit of its row.
static_assert(Instructions::Named("avx2,bmi") ==
              (Instructions::Named("bmi") | Instructions::Named("avx2")));

TEST(InstructionsTest, HoldEverySetNeededAndNoOther) {
  // These are rows 5, 4, 6 and 1 of kInstructionSets, so the bits are 0x72.
  constexpr Instructions kAvx2Scan =
      Instructions::Named("avx2,bmi,bmi2,popcnt");
  struct Case {
    const char* name;
    Instructions has, needed;
    bool holds;
  };
  // Hold looks for needed bits that are absent. In "one short" 0x72 is needed and 0x70 is there,
  // which leaves popcnt's 0x02; in "the last row short" 0x500 is needed against 0x380, which
  // leaves 0x400, the bit of row 10.
  const Case kCases[] = {
      {"all of them", kAvx2Scan, kAvx2Scan, true},
      {"more than needed", kAvx2Scan | Instructions::Named("aes"), kAvx2Scan,
       true},
      {"one short", Instructions::Named("avx2,bmi,bmi2"), kAvx2Scan, false},
      {"the last row short", Instructions::Named("avx512f,avx512bw,avx512vl"),
       Instructions::Named("avx512bw,avx512vbmi2"), false},
      {"none, for nothing", Instructions(), Instructions(), true},
      {"none, for one", Instructions(), Instructions::Named("sse2"), false},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(c.has.Hold(c.needed), c.holds) << c.name;
  }
}

#if TALLY_BASELINE_SSE2
// The compiler's run-time check asks the processor and the system too: the
// two must agree on every set, whichever this processor has.
TEST(ProcessorInstructionsTest, AgreeWithTheCompilersCheck) {
  __builtin_cpu_init();
  struct Row {
    std::string_view name;
    bool has;
  };
  // The builtin takes only a string literal, so the names are written out here instead of being
  // read from kInstructionSets. The rows must keep that table's order, as the loop below pairs
  // them by index.
  const Row kRows[] = {
      {"sse2", __builtin_cpu_supports("sse2") != 0},
      {"popcnt", __builtin_cpu_supports("popcnt") != 0},
      {"aes", __builtin_cpu_supports("aes") != 0},
      {"avx", __builtin_cpu_supports("avx") != 0},
      {"bmi", __builtin_cpu_supports("bmi") != 0},
      {"avx2", __builtin_cpu_supports("avx2") != 0},
      {"bmi2", __builtin_cpu_supports("bmi2") != 0},
      {"avx512f", __builtin_cpu_supports("avx512f") != 0},
      {"avx512bw", __builtin_cpu_supports("avx512bw") != 0},
      {"avx512vl", __builtin_cpu_supports("avx512vl") != 0},
      {"avx512vbmi2", __builtin_cpu_supports("avx512vbmi2") != 0},
  };
  // A set added to kInstructionSets without a row here stops the test before the loop can read
  // past the end of kRows.
  ASSERT_EQ(std::size(kRows), kInstructionSetCount);
  const Instructions has = ProcessorInstructions();
  for (size_t row = 0; row < kInstructionSetCount; ++row) {
    ASSERT_EQ(kRows[row].name, kInstructionSets[row].name);
    EXPECT_EQ(has.Hold(Instructions::Row(row)), kRows[row].has)
        << kRows[row].name;
  }
}
#else
TEST(ProcessorInstructionsTest, NoneWithPlainLoops) {
  EXPECT_EQ(ProcessorInstructions(), Instructions());
}
#endif

TEST(ProcessorVariantsTest, TheLastThatRunsIsChosen) {
  // Each code equals its row's index, so the expected lists below read as row numbers. The first
  // row needs nothing, as the constructor asserts.
  constexpr Variant<int> kTable[] = {
      {0, Instructions()},
      {1, Instructions::Named("avx2,bmi")},
      {2, Instructions::Named("aes")},
      {3, Instructions::Named("avx512bw,avx512vl")},
  };
  struct Case {
    const char* processor;
    Instructions has;
    std::vector<int> usable;
  };
  // Row 1 needs both of its sets: with AVX2 but no BMI it is left out. A row that is left out does
  // not end the search, so in the last case row 3 is still chosen after row 2 is passed over.
  const Case kCases[] = {
      {"none", Instructions(), {0}},
      {"AES only", Instructions::Named("aes,sse2"), {0, 2}},
      {"AVX2 without BMI", Instructions::Named("avx2,aes"), {0, 2}},
      {"AVX2 and AES", Instructions::Named("avx2,bmi,aes"), {0, 1, 2}},
      {"AVX-512 and no AES",
       Instructions::Named("avx2,bmi,avx512f,avx512bw,avx512vl"),
       {0, 1, 3}},
  };
  for (const Case& c : kCases) {
    // Giving the sets explicitly replaces the default, ProcessorInstructions(), so the cases come
    // out the same on any machine.
    const ProcessorVariants variants(kTable, c.has);
    // The span points into `variants`, which must outlive it.
    const std::span<const int> usable = variants.Usable();
    EXPECT_EQ(std::vector<int>(usable.begin(), usable.end()), c.usable)
        << c.processor;
    EXPECT_EQ(variants.Chosen(), c.usable.back()) << c.processor;
    for (int row = 0; row < 4; ++row) {
      EXPECT_EQ(variants.Built()[row].code, row) << c.processor;
      // Built keeps the rows that cannot run too, so its index is the table's row, unlike that of
      // Usable.
      EXPECT_EQ(variants.Built()[row].usable,
                std::ranges::count(c.usable, row) == 1)
          << c.processor << ", row " << row;
    }
  }
}

}  // namespace
}  // namespace tally
