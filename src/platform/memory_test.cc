// The growth rule of the tool's growing blocks.
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <limits>

namespace tally {
namespace {

struct GrowthCase {
  size_t needed;
  size_t grown;
};

TEST(GrownCapacityTest, DoublesSmallBlocksAndGrowsLargeOnesByAnEighth) {
  constexpr size_t kMax = std::numeric_limits<size_t>::max();
  const GrowthCase kCases[] = {
      {1, 2},
      {4097, 8194},
      {kModestGrowthSize - 1, 2 * kModestGrowthSize - 2},
      {kModestGrowthSize, kModestGrowthSize / 8 * 9},
      {(size_t{1} << 30) + 16, (size_t{1} << 30) / 8 * 9 + 18},
      {kMax / 8 * 7, kMax / 8 * 7 + kMax / 8 * 7 / 8},
      {kMax - 8, kMax},  // the step would pass the largest size
  };
  for (const GrowthCase& c : kCases) {
    EXPECT_EQ(GrownCapacity(c.needed), c.grown) << c.needed;
  }
}

}  // namespace
}  // namespace tally
