// The growth rule of the tool's growing blocks.
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <limits>

namespace tally {
namespace {

struct GrowthCase {
  size_t capacity;
  size_t needed;
  size_t grown;
};

TEST(GrownCapacityTest, DoublesSmallBlocksAndGrowsLargeOnesByAnEighth) {
  constexpr size_t kMax = std::numeric_limits<size_t>::max();
  const GrowthCase kCases[] = {
      {0, 3, 3},
      {4096, 4097, 8192},
      {4096, 10000, 10000},  // what is needed, when that is more
      {kModestGrowthSize - 8, kModestGrowthSize, 2 * kModestGrowthSize - 16},
      {kModestGrowthSize, kModestGrowthSize + 1, kModestGrowthSize / 8 * 9},
      {size_t{1} << 28, (size_t{1} << 28) + 1, (size_t{1} << 28) / 8 * 9},
      {size_t{1} << 28, size_t{1} << 29, size_t{1} << 29},
      {kMax - 8, kMax - 7, kMax},  // the step would pass the largest size
  };
  for (const GrowthCase& c : kCases) {
    EXPECT_EQ(GrownCapacity(c.capacity, c.needed), c.grown)
        << c.capacity << " for " << c.needed;
  }
}

}  // namespace
}  // namespace tally
