// The growth rule of the tool's growing blocks, and reserved blocks.
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <cstdint>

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

// A reserved block is zero until written, and each of its bytes can be
// written, the last too, while taking memory only for the pages written.
TEST(ReserveBlockTest, GivesZeroedBytesUpToItsSize) {
  const size_t kSize = (size_t{1} << 32) + 12345;
  char* block = static_cast<char*>(ReserveBlock(kSize));
  if (block == nullptr) GTEST_SKIP() << "this system reserves no block";
  const size_t kAt[] = {0, 1, kLargeBlockSize - 1, kLargeBlockSize,
                        kLargeBlockSize + 4097, kSize / 2, kSize - 1};
  for (size_t at : kAt) {
    EXPECT_EQ(block[at], 0) << at;
    block[at] = 'x';
  }
  for (size_t at : kAt) EXPECT_EQ(block[at], 'x') << at;
  ReleaseBlock(block, kSize);
}

TEST(ReserveBlockTest, RefusesMoreThanTheAddressSpace) {
  const size_t kSizes[] = {SIZE_MAX, SIZE_MAX / 2 + 1, size_t{1} << 62};
  for (size_t size : kSizes) EXPECT_EQ(ReserveBlock(size), nullptr) << size;
}

}  // namespace
}  // namespace tally
