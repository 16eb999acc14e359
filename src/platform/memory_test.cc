// The growth rule of the tool's growing blocks.
#include "platform/memory.h"

#include <gtest/gtest.h>

namespace tally {
namespace {

struct GrowthCase {
  size_t needed;
  size_t grown;
};

TEST(GrownCapacityTest, DoublesSmallBlocksAndGrowsLargeOnesByAnEighth) {
  const GrowthCase kCases[] = {
      {1, 2},
      {4097, 8194},
      {16777215, 33554430},  // a byte below 16 MiB: still doubled
      {16777216, 18874368},  // 16 MiB: an eighth more
      {1073741840, 1207959570},
  };
  for (const GrowthCase& c : kCases) {
    EXPECT_EQ(GrownCapacity(c.needed), c.grown) << c.needed;
  }
}

TEST(GrownCapacityTest, StopsAtTheLargestSize) {
  const GrowthCase kCases[] = {  // 64-bit sizes, as the tests are built
      {0xDFFFFFFFFFFFFFF9, 0xFBFFFFFFFFFFFFF8},
      {0xFFFFFFFFFFFFFFF7, 0xFFFFFFFFFFFFFFFF},  // the step would pass it
  };
  for (const GrowthCase& c : kCases) {
    EXPECT_EQ(GrownCapacity(c.needed), c.grown) << c.needed;
  }
}

}  // namespace
}  // namespace tally
