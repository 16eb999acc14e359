// The growth rule of the tool's growing blocks, their realloc, and the
// hint that maps pages ahead of their writes.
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

// Mapping pages ahead of their writes changes no byte, in the pages wholly
// inside the range or in those it shares with the bytes around it, whether
// the range starts and ends on a page or not, and in a block grown after.
TEST(PopulatePagesTest, ChangesNoByte) {
  constexpr size_t kSize = 4 << 20;  // from mmap, as the key store's are
  char* block = Reallocate(nullptr, kSize);
  for (size_t i = 0; i < kSize; ++i) block[i] = static_cast<char>(i * 7 + 1);
  const struct {
    size_t at, size;
  } kRanges[] = {{0, 0},
                 {1, 10},
                 {100, 1 << 20},
                 {1 << 20, 1 << 20},
                 {kSize - 5000, 5000},
                 {0, kSize}};
  for (const auto& r : kRanges) PopulatePages(block + r.at, r.size);
  block = Reallocate(block, 2 * kSize);
  PopulatePages(block + kSize, kSize);
  std::memset(block + kSize, 'x', kSize);
  for (size_t i = 0; i < kSize; ++i) {
    ASSERT_EQ(block[i], static_cast<char>(i * 7 + 1)) << i;
  }
  EXPECT_EQ(block[2 * kSize - 1], 'x');
  std::free(block);
}

}  // namespace
}  // namespace tally
