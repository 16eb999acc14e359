// The growth rule of the tool's growing blocks, and their realloc.
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/exceptions.h"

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
  const GrowthCase kCases[] = {
      // 64-bit sizes, as the tests are built
      {0xDFFFFFFFFFFFFFF9, 0xFBFFFFFFFFFFFFF8},
      {0xFFFFFFFFFFFFFFF7, 0xFFFFFFFFFFFFFFFF},  // the step would pass it
  };
  for (const GrowthCase& c : kCases) {
    EXPECT_EQ(GrownCapacity(c.needed), c.grown) << c.needed;
  }
}

TEST(ReallocateTest, KeepsTheBytesAndGivesThePadding) {
  char* block = Reallocate(nullptr, 4, 3);
  std::memcpy(block, "abcdefg", 7);
  block = Reallocate(block, 1 << 20, 128);
  EXPECT_EQ(std::memcmp(block, "abcd", 4), 0);
  block[(1 << 20) + 127] = 'z';  // the last byte of the padding
  std::free(block);
}

// A size and padding that pass the largest size together would wrap to a
// small block.
TEST(ReallocateTest, PastTheLargestSizeIsOutOfMemory) {
  EXPECT_THROW(Reallocate(nullptr, SIZE_MAX - 10, 128), EOutOfMemory);
  EXPECT_THROW(Reallocate(nullptr, SIZE_MAX, 1), EOutOfMemory);
}

}  // namespace
}  // namespace tally
